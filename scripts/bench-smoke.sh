#!/usr/bin/env bash
# Runs every benchmark executable of a build once, for the shortest time Google Benchmark allows, so
# a benchmark that no longer runs is noticed: fails when one crashes, exits non-zero or reports an
# error. The figures of such a run mean nothing. Usage: scripts/bench-smoke.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
list="$build/benchmarks.txt"
if [ ! -s "$list" ]; then
    echo "bench-smoke: no benchmark list $list (configure and build $build with the benchmarks)" >&2
    exit 1
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed=0
count=0
while IFS= read -r exe; do
    [ -n "$exe" ] || continue
    count=$((count + 1))
    name=$(basename "$exe")
    if [ ! -x "$exe" ]; then
        echo "bench-smoke: $name: not built ($exe)" >&2
        failed=1
        continue
    fi
    status=0
    "$exe" --benchmark_min_time=0 --benchmark_out="$logs/$name.json" --benchmark_out_format=json \
        >"$logs/$name.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "bench-smoke: $name exited with status $status; its output ends:" >&2
        tail -n 20 "$logs/$name.log" >&2
        failed=1
    elif grep -q '"error_occurred": true' "$logs/$name.json"; then
        echo "bench-smoke: $name reported an error:" >&2
        grep -B2 -A1 '"error_message"' "$logs/$name.json" >&2
        failed=1
    else
        echo "bench-smoke: $name ran"
    fi
done <"$list"
if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "bench-smoke: all $count benchmark executables ran"
