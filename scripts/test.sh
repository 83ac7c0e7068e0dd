#!/usr/bin/env bash
# Builds Corvane with its tests and benchmarks, and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

test_packages=(
    "${build_packages[@]}"
    libbenchmark-dev
    # A foreign locale, to prove that number text ignores the system locale.
    locales
    # windres, to compile the Windows resource script on Linux.
    binutils-mingw-w64-x86-64
    # desktop-file-validate and appstreamcli, for the desktop entry and the
    # AppStream metainfo.
    desktop-file-utils
    appstream
)
"$top/scripts/deps.sh" "${test_packages[@]}"
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

configure_and_build
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error
