#!/usr/bin/env bash
# Runs a window program on a virtual display with an accessibility bus of its
# own and lets a client (tests/atspi_client.py for Corvane, by default) use
# it as a screen reader would.
# Usage: check_atspi.sh PROGRAM [CLIENT [PROGRAM_ARGUMENT...]]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [[ "${1:-}" == --inside ]]; then
    # On the display and the session bus: the accessibility bus, the
    # program, with settings of its own, and the client.
    program=$2 client=$3
    shift 3
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
    XDG_CONFIG_HOME=$(mktemp -d)
    export XDG_CONFIG_HOME
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    bus=$!
    "$program" "$@" &
    window=$!
    status=0
    timeout 60 /usr/bin/python3 "$here/$client" || status=$?
    # A program that ended before the client could find it found no
    # display to open its window on: said apart, for another display.
    if [[ $status -ne 0 ]] && ! kill -0 "$window" 2>/dev/null; then
        status=75
    fi
    kill "$window" "$bus" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$XDG_CONFIG_HOME"
    exit $status
fi

source "$here/require_tools.sh"
require_tool xvfb-run xvfb
require_tool xauth xauth
require_tool dbus-run-session dbus-daemon
[[ -x /usr/libexec/at-spi-bus-launcher ]] || { echo "Skipped: at-spi2-core is not installed."; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "Skipped: python3-pyatspi is not installed."; exit 77; }

program=$1 client=${2:-atspi_client.py}
shift $(($# < 2 ? $# : 2))
# dbus-daemon warns that it may not raise its file limit; that is harmless.
# xvfb-run -a takes the first display number without a lock file; a number
# whose server is still going away, or that another machine sharing the
# sockets holds, leaves the program without a display. Each run starts its
# search at a number of its own, and a program that found no display is
# started again, up to three times, on another.
for attempt in 1 2 3; do
    status=0
    xvfb-run -a -n $((100 + ($$ + 97 * attempt) % 800)) \
        dbus-run-session bash "$here/check_atspi.sh" --inside "$program" "$client" "$@" \
        2> >(grep -v 'fd limit\|XDG_RUNTIME_DIR\|Activating service\|Successfully activated\|SpiRegistry' >&2) ||
        status=$?
    [[ $status -eq 75 ]] || exit $status
    echo "The program found no display (attempt $attempt of 3)."
done
exit 1
