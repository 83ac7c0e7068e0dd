#!/usr/bin/env bash
# Compiles app/corvane.rc with mingw-w64's windres, as a Windows build would
# compile it, and reads the compiled resources back to check the version
# information, against the version header it was compiled from, and the icon.
# Usage: check_windows_resource.sh WINDRES RC_FILE GENERATED_DIR ICON_DIR WORK_DIR
set -euo pipefail
windres=$1 rc=$2 generated=$3 icons=$4 work=$5
source "$(dirname "${BASH_SOURCE[0]}")/require_tools.sh"
require_tool "$windres" binutils-mingw-w64-x86-64

mkdir -p "$work"
# The host's C preprocessor stands in for mingw-w64's gcc, which the test
# machines do not have.
"$windres" --preprocessor=cpp --input-format=rc --output-format=coff \
    -I "$generated" -I "$icons" "$rc" "$work/corvane.res.o"
"$windres" --input-format=coff --output-format=rc "$work/corvane.res.o" "$work/readback.rc"

status=0
expect() {
    if ! grep -qF -- "$1" "$work/readback.rc"; then
        echo "not in the compiled resources: $1"
        status=1
    fi
}
# The version as the generated header gives it, its four parts and its text.
define() { sed -n "s/^#define CORVANE_$1 //p" "$generated/runtime/Version.h"; }
parts="$(define VERSION_MAJOR), $(define VERSION_MINOR), $(define VERSION_PATCH), $(define VERSION_TWEAK)"
text=$(define VERSION_TEXT)
expect "FILEVERSION $parts"
expect "PRODUCTVERSION $parts"
expect 'BLOCK "040904B0"'
expect "VALUE \"FileVersion\", $text"
expect "VALUE \"ProductVersion\", $text"
expect 'VALUE "InternalName", "Corvane"'
expect 'VALUE "Comments", '
expect 'VALUE "CompanyName", '
expect 'VALUE "ProductName", '
expect 'VALUE "OriginalFilename", "corvane.exe"'
expect 'VALUE "LegalCopyright", "Copyright (c) 2026 The Corvane developers. MIT License."'
expect 'VALUE "Translation", 0x409, 1200'
expect 'RT_GROUP_ICON'
# The icon group holds a 32- and a 16-pixel image.
expect '"\040\040'
expect '"\020\020'
if [[ $status -ne 0 ]]; then
    cat "$work/readback.rc"
fi
exit $status
