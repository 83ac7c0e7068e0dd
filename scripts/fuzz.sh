#!/usr/bin/env bash
# Builds the fuzzers with clang 14 and runs them from their seed corpora:
# the calculation's (tests/fuzz/corpus/) and corvane-batch's CSV reader and
# row path (tests/fuzz/batch-corpus/). New inputs go to a temporary folder,
# so the corpora never change; an input that breaks a property is written to
# build-fuzz/artifacts/ and can be replayed with
#   build-fuzz/tests/fuzz/fuzz_calculation FILE   (or fuzz_batch FILE)
# Usage: scripts/fuzz.sh [libFuzzer option...]
#   Without options it makes the test command's short run: a fixed seed, a
#   fixed number of runs and nothing that depends on the machine or the
#   clock, so that it ends with the same coverage every time, anywhere:
#   the seed inputs are given in the order of their names (libFuzzer would
#   list the folders in the file system's order), the corpus is not
#   reloaded every second, compares do not feed mutations (their operands
#   include addresses, which differ from run to run), and no input is run
#   again to look for leaks when its count of allocations looks uneven (Qt
#   allocates on its own schedule; the sanitizer build of the tests checks
#   for leaks). Nor does it depend on where the stack lies in memory
#   (random, and shifted by the size of the environment): the fuzz build
#   leaves out the stack-depth feedback (cmake/BuildPolicy.cmake). Nor on
#   the clock, so that a machine under load runs it as an idle one: no
#   time limit per input (its alarm interrupts the run every few seconds,
#   and a loaded machine can take longer than any limit over one input), no
#   memory-limit thread that wakes every second, no purge of the
#   allocator's caches and quarantine every second, and no return of the
#   sanitizer allocator's free memory to the system every five seconds; a
#   limit on the whole run stops a hang instead.
#   With options, a longer exploratory run, e.g.
#   scripts/fuzz.sh -max_total_time=600 fuzzes for ten minutes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_preset fuzz

fuzz_dir="$top/build-fuzz"
mkdir -p "$fuzz_dir/artifacts"
new_inputs=$(mktemp -d)
trap 'rm -rf "$new_inputs"' EXIT
given=("$@")

# Usage: fuzz NAME WHAT CORPUS DICTIONARY RUNS
#   RUNS is the short run's length; a run of the whole row path costs about
#   three times one of the calculation.
fuzz() {
    local name=$1 what=$2 corpus=$3 dictionary=$4
    local log="$fuzz_dir/$name.log"
    local options=(-timeout=10 "${given[@]}") corpora=("$new_inputs/$name" "$corpus")
    local limit=() asan_options=
    if [[ ${#given[@]} -eq 0 ]]; then
        local seeds="$new_inputs/$name.seeds"
        find "$corpus" -type f -print0 | LC_ALL=C sort -z | tr '\0' ',' | sed 's/,$//' >"$seeds"
        options=(-runs="$5" -seed=20261213 -reload=0 -use_cmp=0 -detect_leaks=0
            -timeout=0 -rss_limit_mb=0 -purge_allocator_interval=-1
            -seed_inputs=@"$seeds")
        asan_options=allocator_release_to_os_interval_ms=-1
        limit=(timeout 3600)
        corpora=("$new_inputs/$name")
    fi
    mkdir -p "$new_inputs/$name"
    echo "Fuzzing $what (${options[*]}), log in $log"
    if QT_HASH_SEED=0 UBSAN_OPTIONS=print_stacktrace=1 ASAN_OPTIONS=$asan_options \
        "${limit[@]}" "$fuzz_dir/tests/fuzz/$name" -dict="$dictionary" \
        -artifact_prefix="$fuzz_dir/artifacts/" "${options[@]}" \
        "${corpora[@]}" >"$log" 2>&1; then
        grep -E '^(INFO: Seed:|#[0-9]+[[:space:]]+DONE|Done )' "$log" || true
        echo "Fuzzing $what: PASSED"
    else
        tail -n 60 "$log"
        echo "Fuzzing $what: FAILED (full log in $log)"
        exit 1
    fi
}

fuzz fuzz_calculation "the calculation" "$top/tests/fuzz/corpus" \
    "$top/tests/fuzz/calculation.dict" 500000
fuzz fuzz_batch "the CSV reader and row path" "$top/tests/fuzz/batch-corpus" \
    "$top/tests/fuzz/batch.dict" 150000
