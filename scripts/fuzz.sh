#!/usr/bin/env bash
# Builds the fuzz targets of the readers with clang in build-fuzz and runs them; prints the
# executions, coverage and findings of each target and exits non-zero when any target found
# something.
#
#   scripts/fuzz.sh SECONDS [TARGET...]   each target for SECONDS, going on after a finding;
#                                         the corpus grows in build-fuzz/corpus/TARGET
#   scripts/fuzz.sh --short [TARGET...]   CI: each target a few seconds from its seeds alone,
#                                         stopping at the first finding
#
# Findings (the inputs) go to build-fuzz/findings/TARGET/, the fuzzers' output to
# build-fuzz/fuzz-logs/TARGET.log. KESP_FUZZ_PARALLEL targets run at a time (4 unless set).
set -euo pipefail
cd "$(dirname "$0")/.."

short=0
if [ "${1:-}" = "--short" ]; then
    short=1
    seconds=3
    shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]] && [ "$1" -gt 0 ]; then
    seconds=$1
    shift
else
    echo "usage: scripts/fuzz.sh SECONDS [TARGET...] | scripts/fuzz.sh --short [TARGET...]" >&2
    exit 2
fi

build=build-fuzz
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESP_FUZZ=ON \
    "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target kesp_fuzz

if [ $# -gt 0 ]; then
    targets=("$@")
else
    IFS=";" read -r -a targets <"$build/fuzz/targets.txt" || true
fi
parallel=${KESP_FUZZ_PARALLEL:-4}
logs=$build/fuzz-logs
mkdir -p "$logs"

# The targets' kesp roots, in memory when it can; a process that crashes leaves its own behind.
shm=/dev/shm
[ -w "$shm" ] || shm=${TMPDIR:-/tmp}
KESP_FUZZ_TMPDIR=$(mktemp -d "$shm/kesp-fuzz-run.XXXXXX")
export KESP_FUZZ_TMPDIR
trap 'rm -rf "$KESP_FUZZ_TMPDIR"' EXIT

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run() {
    local target=$1 findings=$build/findings/$1 corpus file dict=()
    rm -rf "$findings"
    mkdir -p "$findings"
    # The dictionary of a file format serves every target whose name has the format as a word.
    for file in fuzz/dict/*.dict; do
        if [[ "_${target}_" == *"_$(basename "$file" .dict)_"* ]]; then dict=(-dict="$file"); fi
    done
    local options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
                   -artifact_prefix="$findings/" "${dict[@]}")
    if [ $short -eq 1 ]; then
        corpus=$(mktemp -d)
        "$build/bin/$target" "${options[@]}" -seed=1 "$corpus" "$build/fuzz/seeds/$target" >"$logs/$target.log" 2>&1 ||
            true
        rm -rf "$corpus"
    else
        corpus=$build/corpus/$target
        mkdir -p "$corpus"
        "$build/bin/$target" "${options[@]}" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
            "$corpus" "$build/fuzz/seeds/$target" >"$logs/$target.log" 2>&1 || true
    fi
}

running=0
for target in "${targets[@]}"; do
    if [ ! -x "$build/bin/$target" ]; then
        echo "no fuzz target $target" >&2
        exit 2
    fi
    run "$target" &
    running=$((running + 1))
    if [ $running -ge "$parallel" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

# What one finding is: the sanitizer's summary or the broken property, and the first frame of the
# stack in the project's own code.
describe() {
    local target=$1 input=$2 out what where
    case $(basename "$input") in
    timeout-*)
        echo "timeout (a single input ran over 20 s)"
        return
        ;;
    esac
    out=$("$build/bin/$target" -runs=1 -rss_limit_mb=2048 -timeout=20 "$input" 2>&1 || true)
    what=$(grep -m1 -E 'property broken: |SUMMARY: |ERROR: libFuzzer: ' <<<"$out" | sed -E 's/==[0-9]+== *//; s/^.*property broken: /property broken: /' || true)
    where=$(grep -E "^ +#[0-9]+ 0x[0-9a-f]+ in " <<<"$out" | grep -v FuzzSupport.cpp | grep -m1 -oE "$PWD/[^ ]*\.(cpp|h):[0-9]+" |
        sed -E 's#.*/(platform|module|fuzz)/#\1/#' || true)
    echo "${what:-no longer reproduces}${where:+ at $where}"
}

# The last status line of a run: "#N ... cov: C ft: F corp: K/..." (fork mode: "#N: cov: ...").
status=0
printf '%-24s %12s %8s %8s %8s  %s\n' target execs exec/s cov ft findings
for target in "${targets[@]}"; do
    log=$logs/$target.log
    line=$(grep -E '^#[0-9]+:?[[:space:]]' "$log" | grep -E ' cov: ' | tail -n 1 || true)
    execs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -n 1)
    [ -n "$execs" ] || execs=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$line")
    # The average rate: libFuzzer's own, or in fork mode the executions over the seconds run.
    rate=$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+).*/\1/p' "$log" | tail -n 1)
    time=$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<<"$line")
    if [ -z "$rate" ] && [ -n "$execs" ] && [ "${time:-0}" -gt 0 ]; then rate=$((execs / time)); fi
    cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$line")
    ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$line")
    mapfile -t found < <(find "$build/findings/$target" -maxdepth 1 -type f \
        \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' -o -name 'timeout-*' \) | sort)
    count=${#found[@]}
    if [ -z "$line" ] && [ "$count" -eq 0 ]; then count="1 (the target did not run, see $log)"; fi
    printf '%-24s %12s %8s %8s %8s  %s\n' "$target" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$count"
    if [ "$count" != 0 ]; then
        status=1
        for input in "${found[@]:0:20}"; do describe "$target" "$input"; done | sort | uniq -c | sort -rn |
            sed -E 's/^/    /'
    fi
done
if [ $status -ne 0 ]; then echo "findings in $build/findings, logs in $logs" >&2; fi
exit $status
