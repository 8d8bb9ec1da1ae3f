#!/bin/bash
# Runs every fuzz program of a fuzz build (make fuzzbuild) on the seed corpus that
# scripts/make-fuzz-corpus.py writes, as many at a time as the machine has cores, so that the
# 10 s limit of one input is 10 s of a core of its own whatever the number of programs. The run
# as a whole takes about SECONDS: each program gets SECONDS × cores / programs of it (at least
# 10 s). Inputs the fuzzers find interesting collect in BUILD/corpus/NAME. A crash, a sanitizer
# report, an input that runs longer than 10 s or a process above 2 GB fails the run; the input
# that did it is left in BUILD/findings. Everything a run writes stays below BUILD: the programs
# work in BUILD/work and keep their temporary files in BUILD/tmp (the library's temporary folder
# comes from TMPDIR). Leaks of the third-party libraries listed in Tests/Fuzz/lsan.supp are not
# reported.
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

programs=("$build"/Tests/Fuzz/*Fuzzer)
cores="$(nproc)"
each=$((seconds * cores / ${#programs[@]}))
if [ "$each" -lt 10 ]; then
    each=10
fi

# Runs one program; its exit status is the program's.
run_one() {
    local name
    name="$(basename "$1")"
    mkdir -p "$build/corpus/$name"
    "$1" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="$here/../Tests/Fuzz/pdf.dict" -artifact_prefix="$build/findings/$name-" \
        "$build/corpus/$name" "$seeds" >"$build/logs/$name.log" 2>&1
}

# Reports one finished program and counts it.
passed=0
failed=0
report() {
    local name="$1" status="$2"
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
        echo "$name: $(grep -m1 '^stat::number_of_executed_units' "$build/logs/$name.log" |
            sed 's/.*: *//') inputs, no finding"
    else
        failed=$((failed + 1))
        echo "$name: FAILED (log $build/logs/$name.log)"
        tail -n 60 "$build/logs/$name.log"
    fi
}

declare -A running=()
wait_for_one() {
    local pid status=0
    wait -n -p pid "${!running[@]}" || status=$?
    report "${running[$pid]}" "$status"
    unset "running[$pid]"
}

for program in "${programs[@]}"; do
    if [ "${#running[@]}" -ge "$cores" ]; then
        wait_for_one
    fi
    run_one "$program" &
    running[$!]="$(basename "$program")"
done
while [ "${#running[@]}" -gt 0 ]; do
    wait_for_one
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
