#!/usr/bin/env bash
# Builds Corvane and runs its benchmarks: the calculation and the number
# conversions, corvane-batch's throughput (with and without
# --standard-methods, chloride and sulfate, and the ion-pair model) and
# memory, start-up time and peak memory against an empty window, the click
# latencies, and the web build's load to first paint. Under Xvfb when there
# is no display. bench/README.md tells what each one measures.
# Usage: scripts/bench.sh [RUNS]   (start-up runs per program, default 21)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$top/scripts/deps.sh" "${bench_packages[@]}"
ensure_display "$@"
configure_and_build corvane_bench startup_bare startup_line_edits startup_corvane latency \
    startup_treatment startup_treatment_train treatment_latency \
    corvane-batch corvane_batch_samples
runs=${1:-21}
windows="$top/build-windows"

calculation() {
    echo "== The calculation and the number conversions"
    "$build_dir/bench/corvane_bench"
}

# CORVANE_BATCH_BASELINE names another build of corvane-batch to measure in
# the same run, to compare a change with what it changes.
batch() {
    echo "== corvane-batch: rows per second, with and without --standard-methods, --at-temperature, a dose to a target, chloride and sulfate columns and --model pairs, and peak memory"
    python3 "$top/bench/batch/measure.py" "$build_dir/bench/batch/corvane_batch_samples" \
        "$build_dir/batch/corvane-batch" "$build_dir/bench/corvane_bench" \
        "$top/bench/batch/indices.py" ${CORVANE_BATCH_BASELINE:+--baseline "$CORVANE_BATCH_BASELINE"}
}

# Start-up of the three programs, interleaved. Usage: startup COMMAND
# [OPTION...] RUNS [NAME=PROGRAM...], where COMMAND starts a program with %s
# for its name; the options and RUNS go to bench/startup/measure.py, the
# programs after RUNS are measured after the three.
startup() {
    local command=$1 options=()
    shift
    while [[ $1 == --* ]]; do
        options+=("$1")
        shift
    done
    local runs=$1
    shift
    python3 "$top/bench/startup/measure.py" "${options[@]}" "$runs" \
        bare="${command//%s/startup_bare}" \
        line-edits="${command//%s/startup_line_edits}" \
        corvane="${command//%s/startup_corvane}" "$@"
}

# On Linux Corvane Treatment too, on a case with a dose, beside an empty
# window of the size it opens at.
linux_startup() {
    echo "== Start-up: process start to the first complete paint, and peak memory"
    local at="$build_dir/bench/startup"
    startup "$at/%s" "$runs" "bare-1300x759=$at/startup_bare 1300 759" \
        "treatment=$at/startup_treatment --sample 25,7,200,100,100 --dose Ca(OH)2 --target Langelier=0" \
        "treatment-train=$at/startup_treatment_train"
    echo "== Click latencies"
    "$build_dir/bench/latency/latency"
    "$build_dir/bench/latency/treatment_latency"
}

# The same start-up comparison for the Windows build, under Wine. Wine's own
# start of a process is in every figure; the ratios are what compare.
windows_startup() {
    if [[ ! -f "$windows/startup_bare.exe" || ! -f "$windows/startup_corvane.exe" ]]; then
        echo "== Start-up of the Windows build: skipped, run scripts/windows.sh first"
        return
    fi
    echo "== Start-up of the Windows build under Wine: process start to the line of the first paint"
    wine_environment
    with_fresh_wine windows_startup_runs
}

# The prefix's server and services are started first, so that no start-up
# pays for them; the programs then run under Wine directly.
windows_startup_runs() {
    "$top/scripts/wine-run.sh" cmd /c exit
    startup "$wine $windows/%s.exe" --arrival "$runs"
}

# The web build, when this machine has its Qt for WebAssembly: from the load
# of the page to the main window's first paint in headless Chromium, and the
# download's size.
web() {
    if ! bash "$top/scripts/web-qt.sh" --check >/dev/null; then
        echo "== In a browser: skipped, run scripts/web.sh first"
        return
    fi
    echo "== In a browser: page load to the first paint, and the download"
    bash "$top/scripts/web.sh" bench "$runs"
}

calculation
batch
linux_startup
windows_startup
web
