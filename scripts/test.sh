#!/usr/bin/env bash
# Builds Corvane with its tests and benchmarks, and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

test_packages=(
    "${build_packages[@]}"
    libbenchmark-dev
    # A foreign locale, to prove that number text ignores the system locale.
    locales
    # clang 14 with libFuzzer, for the fuzz run, and clang-format.
    clang-14 libclang-rt-14-dev clang-format
    # windres, to compile the Windows resource script on Linux.
    binutils-mingw-w64-x86-64
    # desktop-file-validate and appstreamcli, for the desktop entry and the
    # AppStream metainfo.
    desktop-file-utils
    appstream
    # A screen reader's view: a virtual display, a session bus, the
    # accessibility bus and its Python client library.
    xvfb xauth dbus-daemon at-spi2-core python3-pyatspi
)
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
