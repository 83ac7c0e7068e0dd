# Sourced by windows-qt.sh and web-qt.sh, which build a static Qt once per
# machine into the cache folder CACHE_ROOT.

# Prints the folder for Qt VERSION built for TARGET with the configure
# options that follow: named after both and a hash of the options, so that
# a change of either builds a fresh Qt beside the old one.
# Usage: qt_prefix CACHE_ROOT VERSION TARGET OPTION...
qt_prefix() {
    local cache_root=$1 version=$2 target=$3
    shift 3
    local key
    key=$(printf '%s\n' "$version" "$@" | sha256sum | cut -c1-12)
    echo "$cache_root/qt-$version-$target-static-$key"
}

# Prints PREFIX and succeeds when the Qt there is completely built.
qt_built() {
    [[ -f "$1/.complete" ]] && echo "$1"
}

# Unpacks Debian's own qtbase source
# into WORK once, fetched through an apt configuration of our own so that
# the system's sources are left as they are, and prints its folder.
# Usage: qt_source WORK VERSION
qt_source() {
    local work=$1 version=$2
    local source_dir="$work/qtbase-everywhere-src-$version"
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
