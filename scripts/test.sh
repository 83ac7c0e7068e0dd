#!/usr/bin/env bash
# Builds Corvane with its tests and benchmarks, and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$top/scripts/deps.sh" "${test_packages[@]}"
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

configure_and_build
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error

# Every test once more under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer: any report fails its test.
build_preset asan
(cd "$top" && ctest --preset asan)

# A short run of each fuzzer: the calculation, and corvane-batch's rows.
if command -v clang++-14 >/dev/null; then
    bash "$top/scripts/fuzz.sh"
else
    echo "Fuzzing: skipped, clang++-14 not found"
fi
