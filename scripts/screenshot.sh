#!/usr/bin/env bash
# Screenshots of both windows as a user sees them, taken by
# tests/screenshots.cpp, which works the controls by their object names: the
# main window as it starts and with the worked example typed in and
# computed, then the help window opened with Help, in the edition of the
# desktop's language (LANGUAGE), and in the other edition after its link at
# the foot of the page is followed. Under Xvfb when there is no display.
# Then Corvane Treatment, on the help page's soft water dosed with caustic
# soda, taken by its test suite (tst_treatment_window fitsSmallScreen), and
# with a treatment train (tst_treatment_train trainPicture).
# Usage: scripts/screenshot.sh OUTPUT_DIR [SCALE_FACTOR] [windows]
# Writes OUTPUT_DIR/start.png, OUTPUT_DIR/worked-example.png,
# OUTPUT_DIR/help.png, OUTPUT_DIR/help-other-edition.png and
# OUTPUT_DIR/treatment-window.png and treatment-train.png (…@2x.png at
# scale 2). With
# "windows", photographs the Windows build (scripts/windows.sh builds it)
# under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

out=$(realpath -m "${1:?output folder}")
export QT_SCALE_FACTOR=${2:-1}
"$top/scripts/deps.sh" "${build_packages[@]}" "${display_packages[@]}"
ensure_display "$@"
mkdir -p "$out"
if [[ "${3:-}" == windows ]]; then
    # Wine keeps Qt's variables (QT_*) from its programs, as Unix-only; a
    # WINE prefix hands one on under its own name.
    export WINEQT_SCALE_FACTOR=$QT_SCALE_FACTOR
    windows_shots() {
        "$top/scripts/wine-run.sh" "$top/build-windows/corvane_screenshots.exe" "$out"
        CORVANE_SCREENSHOTS="Z:$out" "$top/scripts/wine-run.sh" \
            "$top/build-windows/tst_treatment_window.exe" fitsSmallScreen
        CORVANE_SCREENSHOTS="Z:$out" "$top/scripts/wine-run.sh" \
            "$top/build-windows/tst_treatment_train.exe" trainPicture
    }
    with_fresh_wine windows_shots
else
    configure_and_build corvane_screenshots tst_treatment_window tst_treatment_train
    "$build_dir/tests/corvane_screenshots" "$out"
    CORVANE_SCREENSHOTS="$out" "$build_dir/tests/tst_treatment_window" fitsSmallScreen
    CORVANE_SCREENSHOTS="$out" "$build_dir/tests/tst_treatment_train" trainPicture
fi
echo "Wrote $out/start.png, $out/worked-example.png, $out/help.png, $out/help-other-edition.png" \
    "and Corvane Treatment's picture"
