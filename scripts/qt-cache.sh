# Sourced by windows-qt.sh and web-qt.sh, after common.sh, which build a
# static Qt once per machine into the cache folder.

# Sets $prefix, the folder for Qt VERSION built for TARGET with the
# configure options that follow (named after both and a hash of the
# options, so that a change of either builds a fresh Qt beside the old
# one), and $work, the folder its source and build go in. Ends the script,
# printing the prefix, when that Qt is built; ends it with status 1 when it
# is not and MODE is --check.
# Usage: qt_prefix_or_exit MODE VERSION TARGET OPTION...
qt_prefix_or_exit() {
    local mode=$1 version=$2 target=$3
    shift 3
    local key
    key=$(printf '%s\n' "$version" "$@" | sha256sum | cut -c1-12)
    prefix="$cache_dir/qt-$version-$target-static-$key"
    work="$cache_dir/work-$version"
    if [[ -f "$prefix/.complete" ]]; then
        echo "$prefix"
        exit 0
    fi
    [[ "$mode" == "--check" ]] && exit 1
    return 0
}

# Unpacks Debian's own qtbase source
# into WORK once, fetched through an apt configuration of our own so that
# the system's sources are left as they are, and prints its folder.
# Usage: qt_source WORK VERSION
qt_source() {
    local work=$1 version=$2
    local source_dir="$work/qtbase-everywhere-src-$version"
    mkdir -p "$work"
    if [[ ! -d "$source_dir" ]]; then
        local mirror apt_dir apt_options
        mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
        mirror=${mirror:-http://deb.debian.org/debian}
        apt_dir="$work/apt"
        mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" \
            >"$apt_dir/sources.list"
        apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
        apt-get "${apt_options[@]}" update -qq >&2
        (cd "$work" && apt-get "${apt_options[@]}" source --download-only qt6-base >&2)
        tar -C "$work" -xf "$work"/qt6-base_"$version"*.orig.tar.xz
    fi
    echo "$source_dir"
}

# Configures Qt's SOURCE for the toolchain file TOOLCHAIN with the options
# that follow, builds it in BUILD and installs it into PREFIX, with Debian's
# host Qt for the tools that run during the build; then marks PREFIX
# complete, removes BUILD and prints PREFIX.
# Usage: qt_build SOURCE BUILD PREFIX TOOLCHAIN OPTION...
qt_build() {
    local source_dir=$1 build=$2 prefix=$3 toolchain=$4
    shift 4
    local started
    started=$(date +%s)
    cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >&2
    cmake --build "$build" >&2
    cmake --install "$build" >&2
    touch "$prefix/.complete"
    rm -rf "$build"
    echo "Static Qt built in $(( ($(date +%s) - started) / 60 )) min into $prefix" >&2
    echo "$prefix"
}
