#!/usr/bin/env bash
# Holds corvane-batch's reference, docs/batch.md, to the program, so that the
# two cannot drift apart: every option that --help lists has a row in the
# reference's table of options, and every row there is an option of the
# program; every exit status --help gives is in the reference's table; and
# every heading the program writes after the input's columns, with and
# without --standard-methods, chloride and sulfate, the ion-pair model, a
# dose, a train and a temperature, is named in the reference, in
# backquotes.
# Usage: check_batch_docs.sh CORVANE_BATCH BATCH_MD
set -euo pipefail
batch=$1 doc=$2

status=0
fail() {
    echo "$doc: $*"
    status=1
}

# The lines of one part: of --help from "Title:" to the next unindented
# line, of the reference from "## Title" to the next "## ".
help_part() { awk -v title="$1:" '$0 == title { on = 1; next } /^[^ ]/ { on = 0 } on'; }
doc_part() { awk -v title="## $1" '$0 == title { on = 1; next } /^## / { on = 0 } on' "$doc"; }

help=$("$batch" --help)

# Long options: in --help at the start of a line of the options part, in the
# reference in the first cell of a row of its table.
help_options=$(help_part Options <<<"$help" | grep -oE -- '^ +(-[a-zA-Z], )?--[a-z-]+' \
    | grep -oE -- '--[a-z-]+' | sort -u)
doc_options=$(doc_part Options | grep '^| `' | cut -d'|' -f2 | grep -oE -- '`--[a-z-]+' \
    | tr -d '`' | sort -u)
[[ -n "$help_options" ]] || fail "no options found in corvane-batch --help"
while read -r option; do
    [[ -n "$option" ]] && fail "has no row for $option, which corvane-batch --help lists"
done < <(comm -23 <(echo "$help_options") <(echo "$doc_options"))
while read -r option; do
    [[ -n "$option" ]] && fail "has a row for $option, which corvane-batch does not have"
done < <(comm -13 <(echo "$help_options") <(echo "$doc_options"))

# Exit statuses: "  N  what" in --help, "| N | what |" in the reference.
help_statuses=$(help_part 'Exit status' <<<"$help" | grep -oE '^  [0-9]+ ' | tr -d ' ')
[[ -n "$help_statuses" ]] || fail "no exit statuses found in corvane-batch --help"
for code in $help_statuses; do
    doc_part 'Exit status' | grep -qE "^\| $code \|" \
        || fail "has no exit status $code, which corvane-batch --help gives"
done

# Output headings: those after the input columns of a small table, of the
# five inputs alone and with chloride and sulfate, in both models, with a
# dose, a train and a temperature.
plain=$'T,pH,TDS,Ca.H,Alk\n25,7.5,500,200,150'
ions=$'T,pH,TDS,Ca.H,Alk,Cl,SO4\n25,8,300,100,200,100,1'
check_headings() {
    local input=$1 inputs=$2
    shift 2
    local header
    # A row that fails (exit status 1) has its headings all the same.
    header=$("$batch" -q "$@" <<<"$input" 2>/dev/null | head -n 1 | tr -d '\r') || true
    IFS=, read -r -a headings <<<"$header"
    [[ ${#headings[@]} -gt $inputs ]] || fail "corvane-batch $* wrote no result headings"
    for heading in "${headings[@]:$inputs}"; do
        # A step's number is K in the reference.
        [[ $heading =~ ^Step\ [0-9]+:(.*)$ ]] && heading="Step K:${BASH_REMATCH[1]}"
        grep -qF -- "\`$heading\`" "$doc" \
            || fail "does not name the heading $heading, which corvane-batch $* writes"
    done
}
for input in plain ions; do
    inputs=5
    [[ $input == ions ]] && inputs=7
    check_headings "${!input}" $inputs
    check_headings "${!input}" $inputs --standard-methods
    check_headings "${!input}" $inputs --dose NaOH=10 --at-temperature 60
    check_headings "${!input}" $inputs --model pairs --standard-methods --dose NaOH=10 \
        --at-temperature 60
    check_headings "${!input}" $inputs --model pairs --dose NaOH --target SI=0
    for model in sm pairs; do
        check_headings "${!input}" $inputs --model $model --step "dose Ca(OH)2 to CCPP=4" \
            --step "cycles to SI=1.5" --step air --at-temperature 60
    done
done

exit $status
