#!/usr/bin/env bash
# The logarithm's table is what its generator writes with MPFR now.
# Usage: check_log_table.sh GENERATOR TABLE_HEADER
set -euo pipefail
if ! diff -u "$2" <("$1"); then
    echo "The table differs from MPFR's: redraw it with $1 > $2"
    exit 1
fi
echo "The table is MPFR's."
