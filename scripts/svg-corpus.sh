#!/usr/bin/env bash
# Round-trips every SVG file of a folder through the stand-in's SVG reader and writer, renders the
# original and the copy with rsvg-convert at the same size (the original 256 pixels wide) and prints
# per file and in sum how far the copy differs: in silhouette (pixels at least half opaque in one
# picture with none within a pixel in the other, over those in either) and in colour (mean
# difference over white of the pixels inked in either; and of every pixel drawn). tools/svg_corpus
# says how each is measured. Not part of CI; needs rsvg-convert (librsvg2-bin) and a build of
# tools/svg_corpus.
#
#   scripts/svg-corpus.sh FOLDER [BUILD_FOLDER]      (BUILD_FOLDER defaults to build)
#
# Lines: "ok SILHOUETTE COLOUR COLOUR-OF-EVERY-DRAWN-PIXEL FILE" (percentages), "refused FILE" (the
# reader raised an error), "crashed FILE" (it crashed, took over a minute, or wrote what rsvg-convert
# cannot render), "unrendered FILE" (rsvg-convert cannot render the original: not counted).
# SVG_CORPUS_KEEP=FOLDER keeps the copies and pictures there.
set -euo pipefail
folder=${1:?usage: scripts/svg-corpus.sh FOLDER [BUILD_FOLDER]}
build=${2:-$(dirname "$0")/../build}
tool=$(realpath "$build/bin/svg_corpus")
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
work=${SVG_CORPUS_KEEP:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${SVG_CORPUS_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

one() {
    local tool=$1 work=$2 file=$3
    local key
    key=$(printf '%s' "$file" | md5sum | cut -c1-16)
    local a="$work/$key.a.png" b="$work/$key.b.png" copy="$work/$key.svg"
    if ! timeout 60 rsvg-convert -w 256 -o "$a" "$file" 2>/dev/null; then
        echo "unrendered $file"
        return
    fi
    local rc=0
    timeout 60 "$tool" roundtrip "$file" "$copy" 2>/dev/null || rc=$?
    if [ $rc -eq 2 ]; then
        echo "refused $file"
        return
    elif [ $rc -ne 0 ]; then
        echo "crashed $file"
        return
    fi
    local size
    size=$("$tool" size "$a")
    if ! timeout 60 rsvg-convert -w "${size% *}" -h "${size#* }" -o "$b" "$copy" 2>/dev/null; then
        echo "crashed $file" # the copy is not a file rsvg-convert can render
        return
    fi
    local diff
    diff=$("$tool" compare "$a" "$b")
    local figures
    figures=$(echo "$diff" | awk '{ printf "%.2f %.2f %.2f", 100 * $1, 100 * $2, 100 * $3 }')
    printf 'ok %s %s\n' "$figures" "$file" # one write, so that the workers' lines stay whole
}
export -f one

find "$folder" -name '*.svg' \( -type f -o -type l \) -print0 | sort -z |
    xargs -0 -P 4 -I{} bash -c 'one "$0" "$1" "$2"' "$tool" "$work" {} |
    sort -k5 | tee "$work/results.txt"

awk '
    $1 == "ok" { n++; if ($2 <= 5) s5++; if ($3 <= 5) c5++; if ($4 <= 5) d5++; ss += $2; cs += $3 }
    $1 == "refused" { refused++ }
    $1 == "crashed" { crashed++ }
    $1 == "unrendered" { unrendered++ }
    END {
        total = n + refused + crashed
        printf "files compared: %d (refused %d, crashed %d; not rendered by rsvg-convert, left out: %d)\n",
               total, refused, crashed, unrendered
        if (total > 0) {
            printf "within 5%% in silhouette: %d (%.1f%%)\n", s5, 100 * s5 / total
            printf "within 5%% in colour:     %d (%.1f%%)\n", c5, 100 * c5 / total
            printf "within 5%% in colour over every pixel drawn: %d (%.1f%%)\n", d5, 100 * d5 / total
            printf "mean difference: silhouette %.2f%%, colour %.2f%%\n", ss / (n ? n : 1), cs / (n ? n : 1)
        }
    }' "$work/results.txt"
