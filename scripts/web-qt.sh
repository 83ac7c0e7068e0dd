#!/usr/bin/env bash
# Builds a static, single-threaded Qt for WebAssembly with Debian's
# emscripten, once per machine, into the same cache folder as the Windows Qt,
# and prints the installed prefix on its last line. The folder is named after
# the Qt version and a hash of the configure options, so a change of either
# builds a fresh Qt beside the old one. Inside it lies the small emsdk-shaped
# folder, emsdk/, that Qt's configure and its qt-cmake for wasm expect.
# Usage: scripts/web-qt.sh [--check]   (--check: only print the prefix if it
# is already built, or exit 1)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

qt_version=6.4.2
target=wasm32-emscripten

# Only what Corvane needs: Core, Gui, Widgets and Test, the GIF and JPEG
# image plugins, and Qt's bundled third-party code. No threads: a threaded
# wasm build needs cross-origin isolation headers from the web server.
# Built for size, since every visitor downloads it: without the copy of the
# MIME database (a third of a megabyte, already compressed; the programs ask
# it nothing), the graphics view framework and the ODF writer, none of which
# a page uses.
configure_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DQT_FEATURE_thread=OFF
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DFEATURE_testlib=ON -DFEATURE_gif=ON -DFEATURE_jpeg=ON -DFEATURE_png=ON
    -DFEATURE_optimize_size=ON -DFEATURE_mimetype_database=OFF
    -DFEATURE_graphicsview=OFF -DFEATURE_textodfwriter=OFF
)
source "$top/scripts/qt-cache.sh"
qt_prefix_or_exit "${1:-}" "$qt_version" "$target" "${configure_options[@]}"

"$top/scripts/deps.sh" "${web_packages[@]}" >&2
# Emscripten's optimizer imports acorn from Debian's node modules.
export NODE_PATH=/usr/share/nodejs

# Debian's own source package (shared by the Windows and web builds, and
# only read by them).
source_dir=$(qt_source "$work" "$qt_version")

# Qt's configure (when run again) and its qt-cmake for wasm read
# $EMSDK/.emscripten and run $EMSDK/upstream/emscripten/emcc; Debian installs
# emscripten elsewhere, so a folder of links gives them the layout they look
# for.
emsdk="$prefix/emsdk"
mkdir -p "$emsdk/upstream/emscripten"
echo "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'" >"$emsdk/.emscripten"
ln -sfn /usr/bin/emcc "$emsdk/upstream/emscripten/emcc"
ln -sfn /usr/bin/em++ "$emsdk/upstream/emscripten/em++"
ln -sfn /usr/share/emscripten/cmake "$emsdk/upstream/emscripten/cmake"

export EMSDK="$emsdk" EMSCRIPTEN=/usr/share/emscripten

qt_build "$source_dir" "$work/build-wasm-${prefix##*-}" "$prefix" \
    /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake "${configure_options[@]}"
