#!/usr/bin/env bash
# Runs the same benchmark rows from two builds (say, the commit before a change and after it) in
# turns, several rounds, so that a busy machine slows both alike; prints each row's median
# ns/frame for both and their ratio, and under each processBlock row its floor (the oversampler's
# round trip alone).
# Usage: bench/compare-builds.sh <old build folder> <new build folder> [row filter] [rounds]
# VORN_BENCH_MIN_TIME sets the seconds each row runs for in each round (default 0.3).
set -euo pipefail
old="$1/bench/VornBench"
new="$2/bench/VornBench"
filter="${3:-processBlock(EditorOpen)?/x(1|4)/.*/512}"
rounds="${4:-5}"
results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT

for ((round = 0; round < rounds; ++round)); do
    # Taking turns at going first.
    if ((round % 2 == 0)); then order=(old new); else order=(new old); fi
    for which in "${order[@]}"; do
        binary="$old"; [ "$which" = new ] && binary="$new"
        "$binary" --benchmark_filter="$filter" --benchmark_min_time="${VORN_BENCH_MIN_TIME:-0.3}" \
            --benchmark_out="$results/$which-$round.json" --benchmark_out_format=json > /dev/null 2>&1
    done
done

python3 - "$results" <<'PY'
import glob, json, statistics, sys
rows = {}
for path in glob.glob(sys.argv[1] + "/*.json"):
    which = path.rsplit("/", 1)[1].split("-")[0]
    for row in json.load(open(path))["benchmarks"]:
        rows.setdefault(row["name"], {}).setdefault(which, []).append(row["ns/frame"])
        # The floor under a processBlock row: the oversampler alone, timed in the same iterations.
        if "floor ns/frame" in row:
            rows.setdefault(row["name"] + " floor", {}).setdefault(which, []).append(row["floor ns/frame"])
print("| row | old ns/frame | new ns/frame | new / old |")
print("| --- | --- | --- | --- |")
for name in sorted(rows):
    # A row that only one of the builds has (a row added since) shows a dash for the other.
    old, new = (statistics.median(rows[name][w]) if w in rows[name] else None for w in ("old", "new"))
    shown = lambda x: "—" if x is None else f"{x:.1f}"
    ratio = "—" if old is None or new is None else f"{new / old:.3f}"
    print(f"| {name} | {shown(old)} | {shown(new)} | {ratio} |")
PY
