# Sourced by every script here: where things are, which Debian packages each
# job needs, and the steps that more than one script takes.

# The project root, the build folder, and the cache folder outside the
# checkout (the static Qt for Windows, the Wine prefixes).
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$top/build"
cache_dir="${XDG_CACHE_HOME:-$HOME/.cache}/corvane"

# The packages of each job; scripts/deps.sh installs those that are missing.
build_packages=(
    cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools
    # fast_float: exact, locale-free reading of long number texts.
    libfast-float-dev
    # The GIF and JPEG image plugins, and the xcb and offscreen platforms.
    libqt6gui6
    # Liberation Sans, the Arial-metric font the layout is drawn for.
    fonts-liberation2
    # Nazli, the font of the help page's Persian edition.
    fonts-farsiweb
)
# A virtual display, for the jobs that show windows where there is none.
display_packages=(xvfb xauth)
test_packages=(
    "${build_packages[@]}"
    libbenchmark-dev
    # MPFR, the correctly rounded reference of the logarithm's tests (the
    # tests only; the programs never link it).
    libmpfr-dev libgmp-dev
    # A foreign locale, to prove that number text ignores the system locale.
    locales
    # clang 14 with libFuzzer, for the fuzz run, and clang-format.
    clang-14 libclang-rt-14-dev clang-format
    # windres, to compile the Windows resource script on Linux.
    binutils-mingw-w64-x86-64
    # desktop-file-validate and appstreamcli, for the desktop entry and the
    # AppStream metainfo.
    desktop-file-utils
    appstream
    # pdfinfo and pdftotext, to read Corvane Treatment's report back.
    poppler-utils
    # A screen reader's view: a virtual display, a session bus, the
    # accessibility bus and its Python client library.
    "${display_packages[@]}" dbus-daemon at-spi2-core python3-pyatspi
)
# time: GNU time, for the peak memory of corvane-batch.
bench_packages=("${build_packages[@]}" libbenchmark-dev python3 time "${display_packages[@]}")
# The MinGW-w64 cross compiler (its posix-threads variant, which std::thread
# and Qt need), Qt's host tools with the host Qt's CMake files (Qt6HostInfo,
# without which Qt's own configure stops), and what fetching and unpacking
# Debian's Qt source takes.
mingw_packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
    qt6-base-dev qt6-base-dev-tools cmake ninja-build dpkg-dev xz-utils
)
windows_packages=(
    "${mingw_packages[@]}" binutils-mingw-w64-x86-64 libfast-float-dev
    wine64 fonts-liberation2 "${display_packages[@]}"
)
# Emscripten with Node.js, Chromium for the browser tests, the fonts the
# web build carries, and what building its Qt takes.
web_packages=(
    emscripten nodejs chromium libfast-float-dev fonts-liberation2 fonts-dejavu-core
    qt6-base-dev qt6-base-dev-tools dpkg-dev cmake ninja-build xz-utils python3
)

# CI means warnings are errors.
ci_options=()
[[ "${CI:-}" == "true" ]] && ci_options=(-DCORVANE_WERROR=ON)

# Runs a command as root: directly when we are root, else through sudo.
as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Configures the build (every time: a package installed since the last run,
# Google Benchmark say, changes what CMake finds, and a configure that
# changes nothing takes a second) and builds the given targets, or all.
configure_and_build() {
    cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "${ci_options[@]}" >/dev/null
    local targets=()
    [[ $# -gt 0 ]] && targets=(--target "$@")
    cmake --build "$build_dir" "${targets[@]}"
}

# Configures and builds one of the presets in CMakePresets.json.
build_preset() {
    (cd "$top" && cmake --preset "$1" "${ci_options[@]}" >/dev/null && cmake --build --preset "$1")
}

# Without an X display, runs the calling script again, with the same
# arguments, on a virtual one (Xvfb) large enough for both windows at
# twice their size; with one, returns. Call it as: ensure_display "$@"
ensure_display() {
    [[ -n "${DISPLAY:-}" ]] && return 0
    exec xvfb-run -a -s "-screen 0 1400x1400x24" bash "$0" "$@"
}

# The Wine settings for running the Windows build: a prefix of Corvane's own
# in the cache folder, no debug output, and no Mono or Gecko (nothing here
# needs them, and there may be no network to fetch them). Sets $wine and
# $wineserver.
wine_environment() {
    export WINEPREFIX=${WINEPREFIX:-$cache_dir/wineprefix}
    export WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
    wine=/usr/lib/wine/wine64
    [[ -x "$wine" ]] || wine=$(command -v wine64 || command -v wine)
    wineserver=$(dirname "$wine")/wineserver
    [[ -x "$wineserver" ]] || wineserver=wineserver
}

# Runs a command (a program or a function) between two stops of the Wine
# server of Corvane's prefix, and returns its status: a server left from
# another display would draw on that one, and the one started here belongs
# to this display, which may end with the script. The second stop comes on
# an early exit of the script too.
# Usage: with_fresh_wine COMMAND [ARGUMENT...]
with_fresh_wine() {
    "$top/scripts/wine-run.sh" --stop
    trap '"$top/scripts/wine-run.sh" --stop' EXIT
    "$@"
    local status=$?
    trap - EXIT
    "$top/scripts/wine-run.sh" --stop
    return "$status"
}
