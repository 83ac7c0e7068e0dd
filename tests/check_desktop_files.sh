#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metainfo, and checks that
# they agree with each other and with the program's version.
# Usage: check_desktop_files.sh DESKTOP_FILE METAINFO_FILE VERSION_TEXT [PROGRAM]
set -euo pipefail
desktop=$1 metainfo=$2 version=$3 program=${4:-corvane}
source "$(dirname "${BASH_SOURCE[0]}")/require_tools.sh"
require_tool desktop-file-validate desktop-file-utils
require_tool appstreamcli appstream

desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"

status=0
id=$(basename "$desktop" .desktop)
grep -qF "<id>$id</id>" "$metainfo" || { echo "metainfo id is not $id"; status=1; }
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || { echo "metainfo does not launch $id.desktop"; status=1; }
grep -qF "<release version=\"$version\"" "$metainfo" \
    || { echo "metainfo has no release $version"; status=1; }
grep -qx "Icon=$id" "$desktop" || { echo "desktop entry icon is not $id"; status=1; }
grep -qx "Exec=$program" "$desktop" || { echo "desktop entry does not run $program"; status=1; }
grep -qF "<binary>$program</binary>" "$metainfo" || { echo "metainfo does not provide $program"; status=1; }
exit $status
