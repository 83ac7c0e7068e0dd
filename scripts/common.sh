# Shared by run.sh and test.sh: the packages every build needs, and the
# configure-and-build step.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$top/build"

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

# Configures the build (every time: a package installed since the last run,
# Google Benchmark say, changes what CMake finds, and a configure that
# changes nothing takes a second) and builds the given targets, or all.
configure_and_build() {
    local args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
    [[ "${CI:-}" == "true" ]] && args+=(-DCORVANE_WERROR=ON)
    cmake -S "$top" -B "$build_dir" "${args[@]}" >/dev/null
    local targets=()
    [[ $# -gt 0 ]] && targets=(--target "$@")
    cmake --build "$build_dir" "${targets[@]}"
}

# Runs a command as root: directly when we are root, else through sudo.
as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Configures and builds one of the presets in CMakePresets.json (the
# sanitizer and fuzz builds), with the same -Werror rule as above.
build_preset() {
    local args=()
    [[ "${CI:-}" == "true" ]] && args+=(-DCORVANE_WERROR=ON)
    (cd "$top" && cmake --preset "$1" "${args[@]}" && cmake --build --preset "$1")
}
