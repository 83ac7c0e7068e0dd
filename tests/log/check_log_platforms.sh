#!/usr/bin/env bash
# The logarithm gives the same bits in the browser build as here: log_dump,
# built with emscripten and run under Node.js, writes what the native
# log_dump writes, byte for byte (2.2 million arguments). Skipped where
# emscripten is not installed (scripts/web.sh's packages bring it).
# Usage: check_log_platforms.sh NATIVE_LOG_DUMP SOURCE_DIR WORK_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../require_tools.sh"
require_tool emcc emscripten
require_tool node nodejs
native=$1 source=$2 work=$3
mkdir -p "$work"
# Debian's emscripten needs Node.js's own modules for its optimizer.
NODE_PATH=/usr/share/nodejs emcc -O2 -std=c++20 -ffp-contract=off -sENVIRONMENT=node \
    -sSINGLE_FILE=1 -I"$source" -o "$work/log_dump.js" \
    "$source/tests/log/log_dump.cpp" "$source/runtime/NaturalLog.cpp"
"$native" >"$work/native.txt"
node "$work/log_dump.js" >"$work/wasm.txt"
if ! cmp "$work/native.txt" "$work/wasm.txt"; then
    diff "$work/native.txt" "$work/wasm.txt" | head -n 20
    echo "The logarithm differs between this build and the browser's."
    exit 1
fi
echo "The browser build's logarithm gives the same $(wc -l <"$work/native.txt") results."
