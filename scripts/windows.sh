#!/usr/bin/env bash
# Cross-builds Corvane for 64-bit Windows: one self-contained corvane.exe in
# build-windows/app/, built with MinGW-w64 against a static Qt that is built
# once per machine and kept in ~/.cache/corvane/.
# Usage: scripts/windows.sh          build corvane.exe and its tests
#        scripts/windows.sh test     build, then run the tests under Wine
#        scripts/windows.sh run      build, then start corvane.exe under Wine
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
action=${1:-build}

"$top/scripts/deps.sh" g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools \
    binutils-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools cmake ninja-build dpkg-dev \
    xz-utils wine64 xvfb xauth fonts-liberation2 libfast-float-dev

CORVANE_WINDOWS_QT=$(bash "$top/scripts/windows-qt.sh" | tail -n 1)
export CORVANE_WINDOWS_QT
echo "Static Qt for Windows: $CORVANE_WINDOWS_QT"

werror=()
[[ "${CI:-}" == "true" ]] && werror=(-DCORVANE_WERROR=ON)
(cd "$top" && cmake --preset windows "${werror[@]}" >/dev/null && cmake --build --preset windows)
exe="$top/build-windows/app/corvane.exe"
echo "corvane.exe: $(du -b "$exe" | cut -f1) bytes ($(du -h "$exe" | cut -f1)), imports" \
    $(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }')

# Wine needs a display for the windows; without one, a virtual one.
display=()
if [[ -z "${DISPLAY:-}" ]]; then
    display=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
case "$action" in
build) ;;
test)
    status=0
    # A Wine server left from another display would draw on that one.
    "$top/scripts/wine-run.sh" --stop
    (cd "$top" && "${display[@]}" ctest --preset windows) || status=$?
    "$top/scripts/wine-run.sh" --stop
    # What the failed tests wrote, which Wine may have kept from CTest.
    failed="$top/build-windows/Testing/Temporary/LastTestsFailed.log"
    if [[ $status -ne 0 && -f "$failed" ]]; then
        for name in $(cut -d: -f2 "$failed"); do
            [[ -f "$top/build-windows/tests/$name.txt" ]] && cat "$top/build-windows/tests/$name.txt"
        done
    fi
    exit $status
    ;;
run)
    "$top/scripts/wine-run.sh" --stop
    "${display[@]}" "$top/scripts/wine-run.sh" "$exe"
    ;;
*)
    echo "usage: $0 [build|test|run]" >&2
    exit 2
    ;;
esac
