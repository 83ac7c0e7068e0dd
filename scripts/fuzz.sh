#!/usr/bin/env bash
# Builds the calculation fuzzer with clang 14 and runs it from the seed
# corpus in tests/fuzz/corpus/. New inputs go to a temporary folder, so the
# corpus never changes; an input that breaks a property is written to
# build-fuzz/artifacts/ and can be replayed with
#   build-fuzz/tests/fuzz/fuzz_calculation FILE
# Usage: scripts/fuzz.sh [libFuzzer option...]
#   Without options it makes a short fixed run with a fixed seed, as the
#   test command does, so that a run can be repeated exactly;
#   e.g. scripts/fuzz.sh -max_total_time=600 fuzzes for ten minutes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_preset fuzz

fuzz_dir="$top/build-fuzz"
log="$fuzz_dir/fuzz.log"
mkdir -p "$fuzz_dir/artifacts"
new_inputs=$(mktemp -d)
trap 'rm -rf "$new_inputs"' EXIT

options=("$@")
[[ $# -eq 0 ]] && options=(-runs=500000 -seed=20261213)
echo "Fuzzing the calculation (${options[*]}), log in $log"
if UBSAN_OPTIONS=print_stacktrace=1 "$fuzz_dir/tests/fuzz/fuzz_calculation" \
    -timeout=10 -dict="$top/tests/fuzz/calculation.dict" \
    -artifact_prefix="$fuzz_dir/artifacts/" "${options[@]}" \
    "$new_inputs" "$top/tests/fuzz/corpus" >"$log" 2>&1; then
    grep -E '^(INFO: Seed:|#[0-9]+[[:space:]]+DONE|Done )' "$log" || true
    echo "Fuzzing: PASSED"
else
    tail -n 60 "$log"
    echo "Fuzzing: FAILED (full log in $log)"
    exit 1
fi
