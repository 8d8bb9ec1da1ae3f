#!/bin/sh
# Times sheafmill against qpdf and mutool on a workload built from one real PDF of 100 pages or
# more: merging 20 copies of it, splitting the merged file into 100-page pieces, saving the
# merged file linearized, removing its first page and encrypting it with AES-256. With
# --scaling it also merges 1, 5 and 80 copies and 500 one-page files. With --layout it times
# the library's layout engine against wkhtmltopdf and WeasyPrint on a generated HTML file of
# about 75,000 words instead, and the layout of model documents, the metafile converter and the
# text-editing engine's write-back on their own (the programs of bench/ in a build with
# -DSHEAFMILL_BENCH=ON).
#
#   bench/run-bench.sh [--scaling] path/to/sheafmill path/to/input.pdf [runs]
#   bench/run-bench.sh --layout path/to/build/bench [runs]
#
# Each task runs every tool in turn, A B C A B C ..., one warm-up round first (not counted) and
# then `runs` counted rounds (5 by default), so that a drift of the machine's speed reaches all
# tools alike. Every run is timed as a whole process by GNU time: the table gives the median
# wall-clock time and the median peak resident memory of the runs, and the ratio of sheafmill's
# figures to those of the fastest and of the leanest peer that does the task correctly.
#
# The programs timed from a build are written back and dropped from the page cache first, so
# that their runs read them as the peers' installed programs are read: a file just built or
# copied sits in the page cache in large folios, whose pages the kernel maps in whole at a fault,
# and that alone made the peak of a one-copy merge half a mebibyte larger.
#
# mutool is not timed for the linearized save: the files of `mutool clean -l` fail
# `qpdf --check-linearization`, so it does not do that task. sheafmill's own outputs are checked
# after the counted runs (qpdf --check, and --check-linearization for the linearized file; the
# layout of the HTML file must also keep all its words, by pdftotext); a failed check is printed
# below the table.
#
# Needs qpdf, mutool, wkhtmltopdf, WeasyPrint and GNU time: scripts/install-deps.sh --bench
# installs them.
set -eu

SCALING=0
LAYOUT=0
case "${1:-}" in
    --scaling) SCALING=1; shift ;;
    --layout) LAYOUT=1; shift ;;
esac
if [ "$LAYOUT" -eq 1 ] && [ $# -ge 1 ]; then
    BENCH=$(realpath "$1")
    RUNS=${2:-5}
elif [ "$LAYOUT" -eq 0 ] && [ $# -ge 2 ]; then
    PROGRAM=$(realpath "$1")
    INPUT=$(realpath "$2")
    RUNS=${3:-5}
else
    echo "usage: $0 [--scaling] path/to/sheafmill path/to/input.pdf [runs]" >&2
    echo "       $0 --layout path/to/build/bench [runs]" >&2
    exit 2
fi
SCRIPTS=$(dirname "$(realpath "$0")")

# Writes the regular files among its arguments back and drops them from the page cache (see the
# header).
drop_from_cache() {
    for file in "$@"; do
        [ -f "$file" ] || continue
        sync "$file"
        dd if="$file" iflag=nocache count=0 status=none
    done
}
if [ "$LAYOUT" -eq 1 ]; then
    drop_from_cache "$BENCH"/*
else
    drop_from_cache "$PROGRAM"
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
CHECKS=""

# The median of the numbers on standard input.
median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2];
                                         else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Runs a command once in $WORK with a fresh out/ folder; appends "seconds kilobytes" to the
# tool's record file, or "failed" when the command fails.
time_once() {
    record=$1
    command=$2
    rm -rf out && mkdir out
    if /usr/bin/time -o time.txt -f '%e %M' sh -c "$command" >/dev/null 2>command.err; then
        tail -n 1 time.txt >>"$record"
    else
        echo failed >>"$record"
    fi
}

# The cell of one tool: "median seconds s, median MiB MiB", "failed" when any counted run
# failed, or "not timed".
cell() {
    record=$1
    if [ ! -e "$record" ]; then
        echo "not timed"
    elif grep -q failed "$record"; then
        echo failed
    else
        seconds=$(cut -d' ' -f1 "$record" | median)
        kilobytes=$(cut -d' ' -f2 "$record" | median)
        awk -v s="$seconds" -v k="$kilobytes" 'BEGIN { printf "%.2f s, %d MiB", s, k / 1024 }'
    fi
}

# One task: its name, a check of sheafmill's output (a command run in $WORK after the runs, or
# "" for none), then one command per tool, sheafmill, qpdf and mutool ("" when the tool is not
# timed). Prints the table row.
run_task() {
    task=$1
    check=$2
    shift 2
    key=$(echo "$task" | tr ' /' '__')
    for round in $(seq 0 "$RUNS"); do
        n=0
        for command in "$@"; do
            n=$((n + 1))
            [ -n "$command" ] || continue
            record="$key.$n"
            [ "$round" -eq 0 ] && record="$key.$n.warmup"
            time_once "$record" "$command"
        done
    done
    if [ -n "$check" ]; then
        time_once "$key.check" "$1"
        if ! sh -c "$check" >check.out 2>&1; then
            CHECKS="$CHECKS$task: $check failed on sheafmill's output
"
        fi
    fi
    row="| $task |"
    n=0
    for command in "$@"; do
        n=$((n + 1))
        row="$row $(cell "$key.$n") |"
    done
    echo "$row $(ratios "$key" "$@") |"
}

# sheafmill's median time and memory over those of the fastest and the leanest timed peer.
ratios() {
    key=$1
    shift 2
    best_time=""
    best_memory=""
    n=1
    for command in "$@"; do
        n=$((n + 1))
        record="$key.$n"
        if [ -z "$command" ] || grep -q failed "$record"; then
            continue
        fi
        t=$(cut -d' ' -f1 "$record" | median)
        m=$(cut -d' ' -f2 "$record" | median)
        best_time=$(awk -v a="$t" -v b="$best_time" 'BEGIN { print (b == "" || a < b) ? a : b }')
        best_memory=$(awk -v a="$m" -v b="$best_memory" 'BEGIN { print (b == "" || a < b) ? a : b }')
    done
    if [ -z "$best_time" ] || grep -q failed "$key.1"; then
        echo "-"
        return
    fi
    t=$(cut -d' ' -f1 "$key.1" | median)
    m=$(cut -d' ' -f2 "$key.1" | median)
    awk -v t="$t" -v m="$m" -v bt="$best_time" -v bm="$best_memory" \
        'BEGIN { printf "%.2f time, %.2f memory", (bt > 0 ? t / bt : 0), (bm > 0 ? m / bm : 0) }'
}

if [ "$LAYOUT" -eq 1 ]; then
    python3 "$SCRIPTS/make-layout-html.py" >layout.html
    # The words of the HTML file's text (its title is no page text).
    WORDS=$(sed -e 's/<title>[^<]*<\/title>//' -e 's/<[^>]*>/ /g' layout.html | wc -w)
    "$BENCH/LayoutDocument" model 20 model20.pdf >/dev/null
    echo "Workload: a generated HTML file of $WORDS words (60 sections of headings, paragraphs" \
        "and lists, one table); model documents of 100 and 400 pages; 400 metafiles; a 20-page" \
        "document. Median of $RUNS runs of each tool, run in turn, after one warm-up round."
    echo
    echo "| task | sheafmill | wkhtmltopdf | WeasyPrint |" \
        "sheafmill / fastest and leanest correct peer |"
    echo "| --- | --- | --- | --- | --- |"
    run_task "HTML to PDF" \
        "qpdf --check out/layout.pdf && [ \$(pdftotext out/layout.pdf - | wc -w) -ge $WORDS ]" \
        "$BENCH/LayoutDocument html layout.html out/layout.pdf" \
        "wkhtmltopdf -q layout.html out/layout.pdf" \
        "weasyprint layout.html out/layout.pdf"
    for pages in 100 400; do
        run_task "model, $pages pages" "qpdf --check out/model.pdf" \
            "$BENCH/LayoutDocument model $pages out/model.pdf" "" ""
    done
    run_task "400 metafiles (EMF, WMF)" "" "$BENCH/MetafileConversion set 400" "" ""
    run_task "engine write-back, 20 pages" "qpdf --check out/written.pdf" \
        "$BENCH/EngineWriteBack model20.pdf out/written.pdf" "" ""
    echo
    echo "The metafile converter, one run: $("$BENCH/MetafileConversion" set 400)."
    echo "WMF object records (a brush made and deleted per pair of records, or all made and" \
        "then deleted), one run each:"
    for records in 25000 50000 100000 200000; do
        "$BENCH/MetafileConversion" objects "$records" | sed 's/^/    /'
    done
    if [ -n "$CHECKS" ]; then
        echo
        printf '%s' "$CHECKS"
    fi
    exit 0
fi

# The names of the first $1 copies of the input.
copies() {
    for i in $(seq 1 "$1"); do
        printf 'copy%03d.pdf ' "$i"
    done
}
for file in $(copies "$([ "$SCALING" -eq 1 ] && echo 80 || echo 20)"); do
    cp "$INPUT" "$file"
done
COPIES20=$(copies 20)
# shellcheck disable=SC2086  # the lists of files are split into words on purpose
qpdf --empty --pages $COPIES20 -- merged.pdf
PAGES=$(qpdf --show-npages merged.pdf)

# The mutool split: one merge per 100-page piece.
MUTOOL_SPLIT="first=1; while [ \$first -le $PAGES ]; do last=\$((first + 99)); \
[ \$last -gt $PAGES ] && last=$PAGES; mutool merge -o out/mu_\$first.pdf merged.pdf \$first-\$last; \
first=\$((last + 1)); done"

echo "Workload: 20 copies of $(basename "$INPUT") ($PAGES pages merged); median of $RUNS runs" \
    "of each tool, run in turn, after one warm-up round."
echo
echo "| task | sheafmill | qpdf | mutool | sheafmill / fastest and leanest correct peer |"
echo "| --- | --- | --- | --- | --- |"
run_task "merge 20 copies" "qpdf --check out/merged.pdf" \
    "$PROGRAM --verb 0 -m $COPIES20 -o out/merged.pdf" \
    "qpdf --empty --pages $COPIES20 -- out/merged.pdf" \
    "mutool merge -o out/merged.pdf $COPIES20"
run_task "split into 100-page pieces" "for f in out/*.pdf; do qpdf --check \"\$f\" || exit 1; done" \
    "$PROGRAM --verb 0 -s merged.pdf,100x -o out" \
    "qpdf --split-pages=100 merged.pdf out/piece.pdf" \
    "$MUTOOL_SPLIT"
run_task "linearize" "qpdf --check-linearization out/linear.pdf" \
    "$PROGRAM --verb 0 -m merged.pdf -l -o out/linear.pdf" \
    "qpdf --linearize merged.pdf out/linear.pdf" \
    ""
run_task "remove page 1" "qpdf --check out/merged.pdf" \
    "$PROGRAM --verb 0 -r merged.pdf,1 -o out" \
    "qpdf merged.pdf --pages . 2-z -- out/removed.pdf" \
    "mutool clean merged.pdf out/removed.pdf 2-N"
run_task "encrypt AES-256" "qpdf --check --password=user out/encrypted.pdf" \
    "$PROGRAM --verb 0 -m merged.pdf -u user -w owner -o out/encrypted.pdf" \
    "qpdf --encrypt user owner 256 -- merged.pdf out/encrypted.pdf" \
    "mutool clean -E aes-256 -U user -O owner merged.pdf out/encrypted.pdf"

if [ "$SCALING" -eq 1 ]; then
    for count in 1 5 80; do
        list=$(copies "$count")
        run_task "merge $count copies" "qpdf --check out/merged.pdf" \
            "$PROGRAM --verb 0 -m $list -o out/merged.pdf" \
            "qpdf --empty --pages $list -- out/merged.pdf" \
            "mutool merge -o out/merged.pdf $list"
    done
    mkdir -p pages
    qpdf --split-pages=1 merged.pdf --pages merged.pdf 1-500 -- pages/page.pdf
    ONE_PAGE=$(echo pages/*.pdf)
    run_task "merge 500 one-page files" "qpdf --check out/merged.pdf" \
        "$PROGRAM --verb 0 -m $ONE_PAGE -o out/merged.pdf" \
        "qpdf --empty --pages $ONE_PAGE -- out/merged.pdf" \
        "mutool merge -o out/merged.pdf $ONE_PAGE"
fi

echo
echo "mutool is not timed for linearize: the files of \`mutool clean -l\` fail" \
    "\`qpdf --check-linearization\`."
if [ -n "$CHECKS" ]; then
    echo
    printf '%s' "$CHECKS"
fi
