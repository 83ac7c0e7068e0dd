#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the program, the
# desktop entry, the metainfo and the icons land in their standard places.
# Usage: check_install.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2

rm -rf "$work"
cmake --install "$build" --prefix "$work" >/dev/null

status=0
for file in \
    bin/corvane \
    share/applications/org.corvane.Corvane.desktop \
    share/metainfo/org.corvane.Corvane.metainfo.xml \
    share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/org.corvane.Corvane.png; do
    if [[ ! -f "$work/$file" ]]; then
        echo "not installed: $file"
        status=1
    fi
done
[[ -x "$work/bin/corvane" ]] || { echo "bin/corvane is not executable"; status=1; }
desktop-file-validate "$work/share/applications/org.corvane.Corvane.desktop" || status=1
exit $status
