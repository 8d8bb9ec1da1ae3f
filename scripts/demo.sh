#!/bin/sh
# Runs the program's main jobs on samples this script makes: a merge of two documents with
# interleaved pages, and a split of the result by page sets and by its outline.
set -eu
PROGRAM=$(realpath "$1")
HERE=$(dirname "$(realpath "$0")")
WORK=build/demo
rm -rf "$WORK"
mkdir -p "$WORK/split"
cd "$WORK"

"$PROGRAM" --version
python3 "$HERE/make-sample-pdf.py" a.pdf A 3 "Sample A"
python3 "$HERE/make-sample-pdf.py" b.pdf B 5 "Sample B"

show() {
    printf '%s: %s pages:' "$1" "$(qpdf --show-npages "$1")"
    pdftotext -q "$1" - | tr -s '\f\n ' ' '
    echo
}

echo "== merge a.pdf and b.pdf, pages interleaved"
"$PROGRAM" -m --splice --settitle "Demo" a.pdf b.pdf -o merged.pdf
show merged.pdf
echo "== split merged.pdf into pages 1-3, 8-5 and pairs"
"$PROGRAM" -s merged.pdf,1-3,8-5,2x -o split
for f in split/*.pdf; do show "$f"; done
echo "== split merged.pdf by its outline"
rm -rf split && mkdir split
"$PROGRAM" -s --bybookmarks 1 --gettitle merged.pdf -o split
ls split
qpdf --check merged.pdf >/dev/null && echo "qpdf --check: merged.pdf is fine"
