#!/usr/bin/env bash
# Builds the benchmarks in Release in a folder of their own, runs every benchmark that compares our
# code with another way of doing the same work (and the timings the README quotes) with repetitions
# in random interleaved order, and prints Markdown tables: each side's median time, and each ratio as
# the median of the repetitions with their spread (lowest and highest), headed by the date and the
# machine (CPU model, cores, load average before and after the runs).
#
# Usage: scripts/bench-figures.sh [repetitions]     (default 9)
# Environment: FIGURES_BUILD (build folder, default build-figures), JOBS (build jobs, default at most
# 4), KEEP_JSON (a folder to keep Google Benchmark's JSON output in).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v python3 >/dev/null || { echo "bench-figures: python3 is needed for the tables" >&2; exit 1; }
repetitions="${1:-9}"
build="${FIGURES_BUILD:-build-figures}"
cores=$(nproc)
jobs="${JOBS:-$((cores < 4 ? cores : 4))}"

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESP_BENCH=ON "${launcher[@]}" >/dev/null
# Every benchmark executable the build lists; those the tables below do not know get a table of
# their own benchmarks' times.
mapfile -t benchmarks < <(xargs -n 1 basename <"$build/benchmarks.txt")
cmake --build "$build" -j "$jobs" --target "${benchmarks[@]}" >/dev/null

out="${KEEP_JSON:-$(mktemp -d)}"
mkdir -p "$out"
[ -n "${KEEP_JSON:-}" ] || trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for b in "${benchmarks[@]}"; do
    echo "running $b ($repetitions repetitions)" >&2
    "$build/bin/$b" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
        --benchmark_out="$out/$b.json" --benchmark_out_format=json >"$out/$b.log" 2>&1
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
mhz=$(sed -n 's/^cpu MHz[[:space:]]*: //p' /proc/cpuinfo | head -n 1 | cut -d. -f1)
[ -z "$mhz" ] || cpu="$cpu at $mhz MHz"
python3 - "$out" "$(date -u +%Y-%m-%d)" "${cpu:-unknown CPU}" "$cores" "$load_before" "$load_after" \
    "$repetitions" "${benchmarks[@]}" <<'PYTHON'
import json, statistics, sys

folder, date, cpu, cores, load_before, load_after, repetitions = sys.argv[1:8]
executables = sys.argv[8:]
known = {"bridge_bench", "collector_bench", "illustrator_bench", "catalog_bench", "tools_bench", "edit_bench"}


def runs(bench):
    """Per repetition, by benchmark name: (real time in ms, counters)."""
    with open(f"{folder}/{bench}.json") as f:
        data = json.load(f)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    result = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        result.setdefault(b["run_name"], []).append((b["real_time"] * scale[b["time_unit"]], b))
    return result


def ms(v):
    if v >= 100:
        return f"{v:,.0f} ms"
    return f"{v:.3g} ms" if v >= 0.1 else f"{v * 1000:.3g} µs"


def figure(v):
    return f"{v:.2f}" if v >= 0.1 else f"{v:.2g}"


def median_ms(samples):
    return ms(statistics.median(t for t, _ in samples))


def spread(values):
    return f"{figure(statistics.median(values))} ({figure(min(values))}–{figure(max(values))})"


def ratio(ours, theirs):
    """Repetition k of one side against repetition k of the other."""
    return spread([a / b for (a, _), (b, _) in zip(ours, theirs)])


def counter(samples, name):
    v = statistics.median(r[name] for _, r in samples)
    return f"{v:,.0f}"


print(f"Measured {date} on {cpu}, {cores} cores, load average {load_before} before and {load_after} "
      f"after the runs; Release build, {repetitions} repetitions of each benchmark in random interleaved "
      f"order (`scripts/bench-figures.sh`). Ratios are ours divided by the other side: the median of the "
      f"repetitions, with the lowest and highest in brackets.")

r = runs("bridge_bench")
print("\n#### Shape model (`bench/bridge`, `bridge_bench`)\n")
print("| what | ours | Qt | ratio |")
print("|---|---|---|---|")
print(f"| flatten 10,000 cubic segments: `FlattenShapes(5, 0.001)` against `QPainterPath::toSubpathPolygons` "
      f"| {median_ms(r['BM_FlattenShapes'])}, {counter(r['BM_FlattenShapes'], 'points')} points "
      f"| {median_ms(r['BM_QtToSubpathPolygons'])}, {counter(r['BM_QtToSubpathPolygons'], 'points')} points "
      f"| {ratio(r['BM_FlattenShapes'], r['BM_QtToSubpathPolygons'])} |")
print(f"| 256 inside tests on a 10,000-node polygon: `PointInShape` against `QPolygonF::containsPoint` "
      f"(odd-even) | {median_ms(r['BM_PointInShape'])} | {median_ms(r['BM_QtContainsPoint'])} "
      f"| {ratio(r['BM_PointInShape'], r['BM_QtContainsPoint'])} |")

print("\n#### Selection through automation (`bench/bridge`, `bench/illustrator`)\n")
print("| what | ours, through automation | the model read directly | ratio |")
print("|---|---|---|---|")
c = runs("collector_bench")
print(f"| `CollectSelection`: 10,000 closed paths of 8 points into `ShapeData` "
      f"| {median_ms(c['BM_CollectThroughAutomation'])} | {median_ms(c['BM_CollectFromTheModel'])} "
      f"| {ratio(c['BM_CollectThroughAutomation'], c['BM_CollectFromTheModel'])} |")
i = runs("illustrator_bench")
print(f"| reading the same selection's names, colours, boxes and points "
      f"| {median_ms(i['BM_ReadThroughAutomation'])} | {median_ms(i['BM_ReadFromTheModel'])} "
      f"| {ratio(i['BM_ReadThroughAutomation'], i['BM_ReadFromTheModel'])} |")

k = runs("catalog_bench")
print("\n#### Stone catalog (`bench/catalog`, `catalog_bench`)\n")
print("| what | ours | `std::unordered_map` | ratio |")
print("|---|---|---|---|")
print(f"| 10^6 `GetStonebyID` (each hands out a copy of the stone) | {median_ms(k['BM_GetStonebyID'])} "
      f"| {median_ms(k['BM_UnorderedMapCopy'])} | {ratio(k['BM_GetStonebyID'], k['BM_UnorderedMapCopy'])} |")
print(f"| 10^6 `IsStoneExistsByStoneID` | {median_ms(k['BM_IsStoneExistsByStoneID'])} "
      f"| {median_ms(k['BM_UnorderedMapContains'])} "
      f"| {ratio(k['BM_IsStoneExistsByStoneID'], k['BM_UnorderedMapContains'])} |")
print(f"| load (factory library and user catalog files) and sort, 100,000 stones "
      f"| {median_ms(k['BM_LoadAndSort100kStones'])} | | |")
print(f"| `SortCatalog` alone | {median_ms(k['BM_Sort100kStones'])} | | |")

t = runs("tools_bench")
print("\n#### Offset contours (`bench/tools`, `tools_bench`)\n")
print("| contour | distance | ours, `MakeOffset` | Clipper, `ClipperOffset` | ratio |")
print("|---|---|---|---|---|")
for d in (-3, 3):
    for n in (100, 1000, 10000):
        s = t[f"OffsetVsClipper/nodes:{n}/d_x10:{d}/manual_time"]
        clipper = statistics.median(x["clipper_ms"] for _, x in s)
        print(f"| {n:,} nodes | {d / 10:+.1f} mm | {median_ms(s)} | {ms(clipper)} "
              f"| {spread([x['ratio'] for _, x in s])} |")

e = runs("edit_bench")
print("\n#### Overlapping stones (`bench/edit`, `bench/tools`)\n")
print("| what | ours, cells | every pair | ratio |")
print("|---|---|---|---|")
for n in (2000, 20000):
    print(f"| overlap search, {n:,} stones in rows | {median_ms(e[f'Grid/{n}'])} | {median_ms(e[f'Pairwise/{n}'])} "
          f"| {ratio(e[f'Grid/{n}'], e[f'Pairwise/{n}'])} |")
print(f"| overlap search, 100,000 stones in rows | {median_ms(e['Grid/100000'])} | | |")
for n in (1000, 20000):
    a, b = t[f"HideOverlaps/stones:{n}/pairs:0"], t[f"HideOverlaps/stones:{n}/pairs:1"]
    print(f"| hiding overlaps, {n:,} random stones | {median_ms(a)} | {median_ms(b)} | {ratio(a, b)} |")

print("\n#### Fills and rows of stones (`bench/tools`, `tools_bench`)\n")
print("| what | stones | time |")
print("|---|---|---|")
for name, label in (("FillGridLarge", "Fill Grid, gap 1 mm"), ("FillGridShiftLarge", "Fill Grid Shift, gap 1 mm"),
                    ("FillIslandLarge", "Fill Island, rings 0.5 mm apart"),
                    ("FillWithShapeLarge", "Fill w/Shape, a 20 mm circle, overlaps hidden"),
                    ("FillRandomLarge", "Fill Random, 100,000 candidates, overlaps hidden")):
    print(f"| {label} | {counter(t[name], 'stones')} | {median_ms(t[name])} |")
print(f"| `LayStonesAlongPath`, 10,000 stones along 1,908 nodes "
      f"| {counter(t['LayTenThousandStones'], 'stones')} | {median_ms(t['LayTenThousandStones'])} |")

for bench in executables:
    if bench in known:
        continue
    print(f"\n#### `{bench}`\n")
    print("| benchmark | median | lowest | highest |")
    print("|---|---|---|---|")
    for name, samples in runs(bench).items():
        times = [x for x, _ in samples]
        print(f"| `{name}` | {ms(statistics.median(times))} | {ms(min(times))} | {ms(max(times))} |")
PYTHON
