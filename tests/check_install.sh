#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the programs, the
# desktop entry, the metainfo and the icons land in their standard places;
# then builds the Debian package and checks its contents and dependencies.
# Usage: check_install.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
source "$(dirname "${BASH_SOURCE[0]}")/require_tools.sh"
require_tool desktop-file-validate desktop-file-utils
require_tool dpkg-deb dpkg
require_tool fc-match fontconfig

rm -rf "$work"
cmake --install "$build" --prefix "$work" >/dev/null

status=0
for file in \
    bin/corvane \
    bin/corvane-batch \
    bin/corvane-treatment \
    share/applications/org.corvane.{Corvane,Treatment}.desktop \
    share/metainfo/org.corvane.{Corvane,Treatment}.metainfo.xml \
    share/doc/corvane/copyright \
    share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/org.corvane.{Corvane,Treatment}.png; do
    if [[ ! -f "$work/$file" ]]; then
        echo "not installed: $file"
        status=1
    fi
done
for program in corvane corvane-batch corvane-treatment; do
    [[ -x "$work/bin/$program" ]] || { echo "bin/$program is not executable"; status=1; }
done
for id in Corvane Treatment; do
    desktop-file-validate "$work/share/applications/org.corvane.$id.desktop" || status=1
done

# The Debian package holds the same files under /usr.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null
deb=$(echo "$work"/package/corvane_*_*.deb)
contents=$(dpkg-deb -c "$deb")
for file in bin/corvane bin/corvane-batch bin/corvane-treatment \
    share/applications/org.corvane.{Corvane,Treatment}.desktop \
    share/metainfo/org.corvane.{Corvane,Treatment}.metainfo.xml share/doc/corvane/copyright; do
    grep -q " \./usr/$file\$" <<<"$contents" || { echo "not in the package: usr/$file"; status=1; }
done

# It depends on the package of every library the programs link, of the GIF
# and JPEG decoders and the X11 platform that Qt loads at run time, and of
# the two fonts: the one that stands in for Arial, and Nazli, the Persian
# help page's.
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | awk '{ print $1 }')
runtime_files=()
for program in "$work/bin/corvane" "$work/bin/corvane-batch" "$work/bin/corvane-treatment"; do
    libraries=$(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')
    # A sanitizer build links the sanitizer run times and more libraries than
    # a release does; only a release is packaged, so only its libraries count.
    if ! grep -q '^libasan\.' <<<"$libraries"; then
        for library in $libraries; do
            runtime_files+=("$(ldd "$program" | awk -v library="$library" '$1 == library { print $3 }')")
        done
    fi
done
# The command-line program needs no display: no GUI or Widgets library.
if objdump -p "$work/bin/corvane-batch" | grep -qE 'NEEDED +libQt6(Gui|Widgets)'; then
    echo "corvane-batch links a GUI library"
    status=1
fi
for plugin in imageformats/libqgif.so imageformats/libqjpeg.so platforms/libqxcb.so; do
    runtime_files+=("$(echo /usr/lib/*/qt6/plugins/$plugin)")
done
runtime_files+=("$(fc-match -f '%{file}' Arial)" "$(fc-match -f '%{file}' Nazli)")
for file in "${runtime_files[@]}"; do
    # dpkg knows a file by the path it was installed under: the one given or
    # the one its links lead to.
    package=$({ dpkg -S "$file" || dpkg -S "$(readlink -f "$file")"; } 2>/dev/null |
        head -n 1 | cut -d: -f1 || true)
    if [[ -z "$package" ]]; then
        echo "$file belongs to no Debian package"
        status=1
    elif ! grep -qx "$package" <<<"$depends"; then
        echo "the package does not depend on $package, which holds $file"
        status=1
    fi
done
# Every dependency is a real package, installed here.
for package in $depends; do
    dpkg-query -W "$package" >/dev/null 2>&1 || { echo "no package $package"; status=1; }
done
exit $status
