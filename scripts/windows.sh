#!/usr/bin/env bash
# Cross-builds Corvane for 64-bit Windows: one self-contained corvane.exe in
# build-windows/app/, built with MinGW-w64 against a static Qt that
# scripts/windows-qt.sh builds once per machine into the cache folder.
# Usage: scripts/windows.sh          build corvane.exe and its tests
#        scripts/windows.sh test     build, then run the tests under Wine
#        scripts/windows.sh run      build, then start corvane.exe under Wine
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
action=${1:-build}
if [[ ! "$action" =~ ^(build|test|run)$ ]]; then
    echo "usage: $0 [build|test|run]" >&2
    exit 2
fi

"$top/scripts/deps.sh" "${windows_packages[@]}"
# Wine needs a display for the windows; without one, a virtual one.
[[ "$action" == build ]] || ensure_display "$@"

CORVANE_WINDOWS_QT=$(bash "$top/scripts/windows-qt.sh" | tail -n 1)
export CORVANE_WINDOWS_QT
echo "Static Qt for Windows: $CORVANE_WINDOWS_QT"
build_preset windows
exe="$top/build-windows/app/corvane.exe"
echo "corvane.exe: $(du -b "$exe" | cut -f1) bytes ($(du -h "$exe" | cut -f1)), imports" \
    $(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }')

[[ "$action" == build ]] && exit 0

# The tests under Wine, then what the failed ones wrote, which Wine may have
# kept from CTest.
windows_tests() {
    local status=0
    (cd "$top" && ctest --preset windows) || status=$?
    local failed="$top/build-windows/Testing/Temporary/LastTestsFailed.log"
    if [[ $status -ne 0 && -f "$failed" ]]; then
        for name in $(cut -d: -f2 "$failed"); do
            [[ -f "$top/build-windows/tests/$name.txt" ]] && cat "$top/build-windows/tests/$name.txt"
        done
    fi
    return $status
}

case "$action" in
test) with_fresh_wine windows_tests ;;
run) with_fresh_wine "$top/scripts/wine-run.sh" "$exe" ;;
esac
