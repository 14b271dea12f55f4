#!/usr/bin/env bash
# Start-up to the first frame that takes input, in a real 540 x 960 window under Xvfb with Mesa's
# software rasteriser on two threads and the process on two cores. One uncounted warm-up run
# (it creates the saved data, as a player's first launch does), then RUNS runs (default 10) on
# that data folder; prints every run's figure (the game's own `--timings` line: seconds from the
# process start), then the median and the maximum.
# Usage: bench/run_startup_bench.sh [BUILD_DIR] [RUNS]
# BUILD_DIR defaults to the first Release build found in the repository: build-rel, build (./play)
# or build-test (./test).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-}"
if [ -z "$build" ]; then
    for candidate in build-rel build build-test; do
        if [ -x "$root/$candidate/app/hidehunt" ]; then build="$root/$candidate"; break; fi
    done
    [ -n "$build" ] || { echo "no build found (build-rel, build or build-test): run ./play or ./test first" >&2; exit 1; }
fi
runs="${2:-10}"
program="$build/app/hidehunt"
[ -x "$program" ] || { echo "no $program: build it first" >&2; exit 1; }
echo "start-up of $program"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export LP_NUM_THREADS=2
run_once() {
    taskset -c 0,1 xvfb-run -a -s "-screen 0 540x960x24" \
        "$program" --timings --until-input --data-dir "$scratch/data" 2>/dev/null | grep 'first frame taking input' || true
}
run_once >/dev/null
figures=()
for ((run = 1; run <= runs; ++run)); do
    line="$(run_once)"
    [ -n "$line" ] || { echo "run $run: no timings line" >&2; exit 1; }
    echo "run $run: ${line#timings: }"
    figures+=("$(sed -E 's/.* after ([0-9.]+) s.*/\1/' <<<"$line")")
done
printf '%s\n' "${figures[@]}" | sort -n | awk '
    { v[NR] = $1 }
    END {
        median = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "start-up to the first input frame over %d runs: median %.3f s, max %.3f s\n", NR, median, v[NR]
    }'
