#!/usr/bin/env bash
# Runs the frame-cost benchmark in a window under Xvfb with Mesa's software rasteriser on two
# threads, then headless. Usage: bench/run_render_bench.sh BUILD_DIR
set -euo pipefail
build="${1:-build}"
export LP_NUM_THREADS=2
xvfb-run -a -s "-screen 0 1200x2000x24" "$build/bench/render_bench" --benchmark_counters_tabular=true "${@:2}"
