#!/usr/bin/env bash
# Builds a static Qt for 64-bit Windows with the MinGW-w64 cross compiler,
# once per machine, into a cache folder outside the checkout, and prints the
# installed prefix on its last line. The folder is named after the Qt
# version and a hash of the configure options, so a change of either builds
# a fresh Qt beside the old one.
# Usage: scripts/windows-qt.sh [--check]   (--check: only print the prefix
# if it is already built, or exit 1)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

qt_version=6.4.2
target=x86_64-w64-mingw32

# Only what Corvane needs: Core, Gui, Widgets and Test, the windows platform,
# the GIF, JPEG and ICO image plugins, and Qt's bundled third-party code.
configure_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    -DFEATURE_static_runtime=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DFEATURE_freetype=OFF
    # Debian's source leaves out the Wintab headers that tablet support needs.
    -DFEATURE_tabletevent=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_testlib=ON -DFEATURE_gif=ON -DFEATURE_ico=ON -DFEATURE_jpeg=ON -DFEATURE_png=ON
)
source "$top/scripts/qt-cache.sh"
qt_prefix_or_exit "${1:-}" "$qt_version" "$target" "${configure_options[@]}"

"$top/scripts/deps.sh" "${mingw_packages[@]}" >&2

# Debian's own source package (shared by the Windows and web builds, and
# only read by them).
source_dir=$(qt_source "$work" "$qt_version")
qt_build "$source_dir" "$work/build-${prefix##*-}" "$prefix" "$top/cmake/mingw-w64-x86_64.cmake" \
    "${configure_options[@]}"
