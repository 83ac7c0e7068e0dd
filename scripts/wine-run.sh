#!/usr/bin/env bash
# Runs a Windows program under Wine, in a Wine prefix of Corvane's own:
# CTest's emulator for the Windows build, and how the scripts start
# corvane.exe. The prefix is made on first use, with "Arial" mapped to
# Liberation Sans, the font with Arial's metrics that real Windows users see
# as Arial itself, and with a Wine desktop: Wine then stacks and activates
# the windows itself, as Windows does (the window that was behind a closed
# one gets the keyboard), where a bare X display has no window manager to do
# it.
# Usage: wine-run.sh PROGRAM.exe [ARGUMENTS...]
#        wine-run.sh --stop    ends the prefix's Wine server and its desktop,
#                              which belong to the display they started on
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
wine_environment

if [[ "${1:-}" == --stop ]]; then
    "$wineserver" -k 2>/dev/null || true
    exit 0
fi

ready="$WINEPREFIX/.corvane-ready-2"
if [[ ! -f "$ready" ]]; then
    mkdir -p "$WINEPREFIX"
    (
        # Only one run makes the prefix; the others wait for it.
        flock 9
        if [[ ! -f "$ready" ]]; then
            "$wine" wineboot --init >/dev/null 2>&1 || true
            reg() { "$wine" reg add "$1" /v "$2" /t REG_SZ /d "$3" /f >/dev/null 2>&1; }
            reg 'HKCU\Software\Wine\Fonts\Replacements' Arial 'Liberation Sans'
            reg 'HKCU\Software\Wine\Explorer\Desktops' Default 1280x1024
            reg 'HKCU\Software\Wine\Explorer' Desktop Default
            "$wineserver" -k 2>/dev/null || true
            touch "$ready"
        fi
    ) 9>"$WINEPREFIX.lock"
fi
# The Wine server and the services Wine starts with a prefix outlive the
# program. Started here with their output going nowhere, they do not hold on
# to the program's output pipe, so that whoever reads it (CTest) sees it end
# when the program does. The server stays a minute after its last client.
"$wineserver" -p60 </dev/null >/dev/null 2>&1 || true
"$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true
exec "$wine" "$@"
