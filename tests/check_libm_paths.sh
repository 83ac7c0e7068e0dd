#!/usr/bin/env bash
# corvane-batch's classic results do not depend on the processor: on 200,000
# random rows its output is the same byte for byte whether glibc's libm takes
# its default path (FMA and AVX2 where the processor has them) or the plain
# one that GLIBC_TUNABLES forces (the rows all have a pH and numbers in
# range, so it exits with 0). The C library's own ln of the same values
# is compared too, and what differs there is reported, to show what the
# check guards against on this processor.
# Usage: check_libm_paths.sh CORVANE_BATCH RANDOM_ROWS WORK_DIR
set -euo pipefail
batch=$1 random_rows=$2 work=$3
rows=200000 seed=20261214
plain=glibc.cpu.hwcaps=-AVX2,-FMA,-AVX512F,-FMA4,-AVX
mkdir -p "$work"

"$random_rows" "$rows" "$seed" >"$work/rows.csv"
"$random_rows" --ln "$rows" "$seed" >"$work/libm-default.txt"
GLIBC_TUNABLES=$plain "$random_rows" --ln "$rows" "$seed" >"$work/libm-plain.txt"
differing=$( (diff "$work/libm-default.txt" "$work/libm-plain.txt" || true) | grep -c '^<' || true)
echo "The C library's ln differs between its two paths on $differing of the $rows rows."

"$batch" "$work/rows.csv" >"$work/batch-default.csv"
GLIBC_TUNABLES=$plain "$batch" "$work/rows.csv" >"$work/batch-plain.csv"
if ! cmp "$work/batch-default.csv" "$work/batch-plain.csv"; then
    diff "$work/batch-default.csv" "$work/batch-plain.csv" | head -n 20
    echo "corvane-batch's output depends on glibc's libm path."
    exit 1
fi
lines=$(wc -l <"$work/batch-default.csv")
echo "corvane-batch wrote the same $lines lines on both paths."

# With --standard-methods the Aggressive Index (column 11), logarithms
# alone, is the same too; the other Standard Methods results go through the
# C library's exp, and the rows where they differ are counted.
"$batch" --standard-methods "$work/rows.csv" >"$work/sm-default.csv" 2>/dev/null || true
GLIBC_TUNABLES=$plain "$batch" --standard-methods "$work/rows.csv" >"$work/sm-plain.csv" 2>/dev/null || true
if ! cmp <(cut -d, -f1-11 "$work/sm-default.csv") <(cut -d, -f1-11 "$work/sm-plain.csv"); then
    echo "With --standard-methods, the classic results or AI depend on glibc's libm path."
    exit 1
fi
rest=$( (diff "$work/sm-default.csv" "$work/sm-plain.csv" || true) | grep -c '^<' || true)
echo "With --standard-methods the classic results and AI are the same; the other Standard Methods results differ on $rest rows."
