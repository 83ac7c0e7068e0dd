#!/usr/bin/env bash
# Screenshots of both windows as a user sees them, taken by
# tests/screenshots.cpp, which works the controls by their object names: the
# main window as it starts and with the worked example typed in and
# computed, then the help window opened with Help, in the edition of the
# desktop's language (LANGUAGE), and in the other edition after its link at
# the foot of the page is followed. Under Xvfb when there is no display.
# Usage: scripts/screenshot.sh OUTPUT_DIR [SCALE_FACTOR] [windows]
# Writes OUTPUT_DIR/start.png, OUTPUT_DIR/worked-example.png,
# OUTPUT_DIR/help.png and OUTPUT_DIR/help-other-edition.png. With
# "windows", photographs the Windows build (scripts/windows.sh builds it)
# under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

out=$(realpath -m "${1:?output folder}")
export QT_SCALE_FACTOR=${2:-1}
"$top/scripts/deps.sh" "${build_packages[@]}" "${display_packages[@]}"
ensure_display "$@"
if [[ "${3:-}" == windows ]]; then
    with_fresh_wine "$top/scripts/wine-run.sh" "$top/build-windows/corvane_screenshots.exe" "$out"
else
    configure_and_build corvane_screenshots
    "$build_dir/tests/corvane_screenshots" "$out"
fi
echo "Wrote $out/start.png, $out/worked-example.png, $out/help.png and $out/help-other-edition.png"
