#!/usr/bin/env bash
# Cross-builds Corvane for 64-bit Windows: self-contained corvane.exe in
# build-windows/app/ and corvane-treatment.exe in build-windows/treatment/,
# built with MinGW-w64 against a static Qt that
# scripts/windows-qt.sh builds once per machine into the cache folder.
# Usage: scripts/windows.sh            build both programs and their tests
#        scripts/windows.sh test       build, then run the tests under Wine
#        scripts/windows.sh run        build, then start corvane.exe under Wine
#        scripts/windows.sh treatment  build, then start corvane-treatment.exe
#                                      under Wine
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
action=${1:-build}
if [[ ! "$action" =~ ^(build|test|run|treatment)$ ]]; then
    echo "usage: $0 [build|test|run|treatment]" >&2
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
for program in "$exe" "$top/build-windows/treatment/corvane-treatment.exe"; do
    echo "${program##*/}: $(du -b "$program" | cut -f1) bytes ($(du -h "$program" | cut -f1)), imports" \
        $(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ { print $3 }')
done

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
treatment) with_fresh_wine "$top/scripts/wine-run.sh" "$top/build-windows/treatment/corvane-treatment.exe" "${@:2}" ;;
esac
