#!/bin/sh
# Runs every fuzz program of a fuzz build (make fuzzbuild) for a bounded time, all at once, on
# the seed corpus that scripts/make-fuzz-corpus.py writes; inputs the fuzzers find interesting
# collect in BUILD/corpus/NAME. A crash, a sanitizer report, an input that runs longer than
# 10 s or a process above 2 GB fails the run; the input that did it is left in BUILD/findings.
# Everything a run writes stays below BUILD: the programs work in BUILD/work and keep their
# temporary files in BUILD/tmp (the library's temporary folder comes from TMPDIR). Leaks of the
# third-party libraries listed in Tests/Fuzz/lsan.supp are not reported.
# Usage: run-fuzzers.sh BUILD SECONDS
set -eu
mkdir -p "$1"
build="$(cd "$1" && pwd)"
seconds="$2"
here="$(cd "$(dirname "$0")" && pwd)"
seeds="$build/corpus/seeds"
rm -rf "$seeds"
python3 "$here/make-fuzz-corpus.py" "$seeds"
mkdir -p "$build/findings" "$build/logs" "$build/work" "$build/tmp"
export TMPDIR="$build/tmp"
export LSAN_OPTIONS="suppressions=$here/../Tests/Fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cd "$build/work"

pids=""
names=""
for program in "$build"/Tests/Fuzz/*Fuzzer; do
    name="$(basename "$program")"
    mkdir -p "$build/corpus/$name"
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="$here/../Tests/Fuzz/pdf.dict" -artifact_prefix="$build/findings/$name-" \
        "$build/corpus/$name" "$seeds" >"$build/logs/$name.log" 2>&1 &
    pids="$pids $!"
    names="$names $name"
done

passed=0
failed=0
set -- $names
for pid in $pids; do
    name="$1"
    shift
    if wait "$pid"; then
        passed=$((passed + 1))
        echo "$name: $(grep -m1 '^stat::number_of_executed_units' "$build/logs/$name.log" |
            sed 's/.*: *//') inputs, no finding"
    else
        failed=$((failed + 1))
        echo "$name: FAILED (log $build/logs/$name.log)"
        tail -n 60 "$build/logs/$name.log"
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
