#!/usr/bin/env bash
# Builds Corvane and runs its benchmarks: the calculation and the number
# conversions, corvane-batch's throughput (with and without
# --standard-methods) and memory, start-up time and peak memory against an
# empty window, and the click latencies. Under Xvfb when there is no display.
# Usage: scripts/bench.sh [RUNS]   (start-up runs per program, default 21)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# time: GNU time, for the peak memory of corvane-batch.
"$top/scripts/deps.sh" "${build_packages[@]}" libbenchmark-dev python3 time xvfb xauth
configure_and_build corvane_bench startup_bare startup_line_edits startup_corvane latency \
    corvane-batch corvane_batch_samples
runs=${1:-21}

echo "== The calculation and the number conversions"
"$build_dir/bench/corvane_bench"

# CORVANE_BATCH_BASELINE names another build of corvane-batch to measure
# in the same run, to compare a change with what it changes.
echo "== corvane-batch: rows per second, with and without --standard-methods, and peak memory"
python3 "$top/bench/batch/measure.py" "$build_dir/bench/batch/corvane_batch_samples" \
    "$build_dir/batch/corvane-batch" "$build_dir/bench/corvane_bench" \
    "$top/bench/batch/indices.py" ${CORVANE_BATCH_BASELINE:+--baseline "$CORVANE_BATCH_BASELINE"}

gui=()
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    gui=(xvfb-run -a -s "-screen 0 1024x768x24")
fi
startup="$build_dir/bench/startup"
echo "== Start-up: process start to the first complete paint, and peak memory"
"${gui[@]}" python3 "$top/bench/startup/measure.py" "$runs" \
    bare="$startup/startup_bare" \
    line-edits="$startup/startup_line_edits" \
    corvane="$startup/startup_corvane"
echo "== Click latencies"
"${gui[@]}" "$build_dir/bench/latency/latency"

# The same start-up comparison for the Windows build, under Wine, when
# scripts/windows.sh has built it. Wine's own start of a process is in every
# figure; the ratios are what compare.
windows="$top/build-windows"
if [[ -f "$windows/startup_bare.exe" && -f "$windows/startup_corvane.exe" ]]; then
    echo "== Start-up of the Windows build under Wine: process start to the line of the first paint"
    "$top/scripts/wine-run.sh" --stop
    export WINEPREFIX=$HOME/.cache/corvane/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wine=/usr/lib/wine/wine64
    "${gui[@]}" bash -c '
        "$0/scripts/wine-run.sh" cmd /c exit
        python3 "$0/bench/startup/measure.py" --arrival "$1" \
            bare="$2 $3/startup_bare.exe" \
            line-edits="$2 $3/startup_line_edits.exe" \
            corvane="$2 $3/startup_corvane.exe"' "$top" "$runs" "$wine" "$windows"
    "$top/scripts/wine-run.sh" --stop
else
    echo "== Start-up of the Windows build: skipped, run scripts/windows.sh first"
fi
