#!/bin/sh
# Times sheafmill against qpdf and mutool on a workload built from one real PDF of 100 pages or
# more: merging 20 copies of it, splitting the merged file into 100-page pieces, and saving the
# merged file linearized. Prints a Markdown table of mean wall-clock times (hyperfine) and peak
# resident memory (GNU time).
#
#   bench/run-bench.sh path/to/sheafmill path/to/input.pdf [runs]
#
# Needs qpdf, mutool, hyperfine and GNU time: scripts/install-deps.sh --bench installs them.
set -eu

PROGRAM=$(realpath "$1")
INPUT=$(realpath "$2")
RUNS=${3:-5}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

for i in $(seq -w 1 20); do
    cp "$INPUT" "copy$i.pdf"
done
COPIES=$(ls copy*.pdf | tr '\n' ' ')
qpdf --empty --pages $COPIES -- merged.pdf
PAGES=$(qpdf --show-npages merged.pdf)

# The mutool split: one merge per 100-page piece.
MUTOOL_SPLIT="first=1; while [ \$first -le $PAGES ]; do last=\$((first + 99)); \
[ \$last -gt $PAGES ] && last=$PAGES; mutool merge -o out/mu_\$first.pdf merged.pdf \$first-\$last; \
first=\$((last + 1)); done"

# One task: a name, then for each tool a command (run in $WORK).
run_task() {
    task=$1
    shift
    row="| $task |"
    for tool in sheafmill qpdf mutool; do
        command=$1
        shift
        rm -rf out && mkdir out
        json="$tool-$(echo "$task" | tr ' ' '_').json"
        hyperfine --runs "$RUNS" --warmup 1 --prepare 'rm -rf out; mkdir out' \
            --export-json "$json" "$command" >/dev/null
        mean=$(python3 -c "import json,sys; print('%.3f' % json.load(open(sys.argv[1]))['results'][0]['mean'])" "$json")
        rm -rf out && mkdir out
        peak=$(/usr/bin/time -f %M sh -c "$command" 2>&1 >/dev/null | tail -n 1)
        row="$row $mean s, $((peak / 1024)) MiB |"
    done
    echo "$row"
}

echo "Workload: 20 copies of $(basename "$INPUT") ($PAGES pages merged), $RUNS runs each."
echo
echo "| task | sheafmill | qpdf | mutool |"
echo "| --- | --- | --- | --- |"
run_task "merge 20 files" \
    "$PROGRAM --verb 0 -m $COPIES -o out/merged.pdf" \
    "qpdf --empty --pages $COPIES -- out/merged.pdf" \
    "mutool merge -o out/merged.pdf $COPIES"
run_task "split into 100-page pieces" \
    "$PROGRAM --verb 0 -s merged.pdf,100x -o out" \
    "qpdf --split-pages=100 merged.pdf out/piece.pdf" \
    "$MUTOOL_SPLIT"
run_task "linearize" \
    "$PROGRAM --verb 0 -m merged.pdf -l -o out/linear.pdf" \
    "qpdf --linearize merged.pdf out/linear.pdf" \
    "mutool clean -l merged.pdf out/linear.pdf"
