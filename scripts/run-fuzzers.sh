#!/bin/bash
# Runs the fuzz programs of a fuzz build (make fuzzbuild) on the seed corpus that
# scripts/make-fuzz-corpus.py writes, as many at a time as the machine has cores, so that the
# time limit of one input is time of a core of its own whatever the number of programs. Two
# ways:
#
#   fixed    Each program runs the number of inputs that Tests/Fuzz/fuzz-runs.txt gives it
#            (kDefaultRuns when it is not listed) from seed 1, starting from the seeds alone, so
#            that one build does the same work on every run and every machine (make fuzz; what
#            some programs keep still varies a little, DEVELOPING.md tells); a program whose
#            line gives a number of processes shares its seeds and inputs among them. An input
#            may run 60 s: a machine that other builds share stalls a program now and then for more
#            than the 10 s an input normally takes at most, and such a stall must not fail one
#            run of a commit and pass the next.
#   explore  Each program runs for a share of SECONDS (SECONDS × cores / programs, at least
#            10 s) from a fresh seed, starting from the seeds and what earlier explorations kept
#            in BUILD/corpus/NAME, which collects the inputs it finds interesting
#            (make fuzz-long). An input may run 10 s.
#
# A crash, a sanitizer report, an input that runs longer than its limit or a process above
# 2 GB fails the run; the input that did it is left in BUILD/findings, and the run prints the one
# command that replays it: for a fixed run, this script on that program alone, which repeats it
# input for input; for an exploration, the program on the finding. Everything a run writes
# stays below BUILD: the programs work in BUILD/work and keep their temporary files in BUILD/tmp
# (the library's temporary folder comes from TMPDIR). Leaks of the third-party libraries listed
# in Tests/Fuzz/lsan.supp are not reported.
#
# Usage: run-fuzzers.sh BUILD fixed [PROGRAM...]
#        run-fuzzers.sh BUILD explore SECONDS [PROGRAM...]
set -eu
usage() {
    echo "usage: $0 BUILD fixed [PROGRAM...] | $0 BUILD explore SECONDS [PROGRAM...]" >&2
    exit 2
}
[ "$#" -ge 2 ] || usage
mkdir -p "$1"
build="$(cd "$1" && pwd)"
mode="$2"
shift 2
seconds=0
case "$mode" in
    fixed) ;;
    explore)
        [ "$#" -ge 1 ] || usage
        seconds="$1"
        shift
        ;;
    *) usage ;;
esac
here="$(cd "$(dirname "$0")" && pwd)"
runs_table="$here/../Tests/Fuzz/fuzz-runs.txt"
kDefaultRuns=2000
kFixedSeed=1

seeds="$build/corpus/seeds"
rm -rf "$seeds"
python3 "$here/make-fuzz-corpus.py" "$seeds"
# Nothing an earlier run left in the programs' folders reaches a fixed run.
if [ "$mode" = fixed ]; then
    rm -rf "$build/work" "$build/tmp"
fi
mkdir -p "$build/findings" "$build/logs" "$build/work" "$build/tmp"
export TMPDIR="$build/tmp"
export LSAN_OPTIONS="suppressions=$here/../Tests/Fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cd "$build/work"

if [ "$#" -gt 0 ]; then
    programs=()
    for name in "$@"; do
        programs+=("$build/Tests/Fuzz/$name")
    done
else
    programs=("$build"/Tests/Fuzz/*Fuzzer)
fi
for program in "${programs[@]}"; do
    if [ ! -x "$program" ]; then
        echo "fuzz: no program $program" >&2
        exit 2
    fi
done
cores="$(nproc)"
each=$((seconds * cores / ${#programs[@]}))
if [ "$each" -lt 10 ]; then
    each=10
fi

# The inputs a fixed run gives the program named $1.
runs_of() {
    local runs
    runs="$(awk -v name="$1" '$1 == name { print $2 }' "$runs_table")"
    echo "${runs:-$kDefaultRuns}"
}

# The processes among which a fixed run shares the inputs of the program named $1 (1 when its
# line gives none).
parts_of() {
    local parts
    parts="$(awk -v name="$1" '$1 == name { print $3 }' "$runs_table")"
    echo "${parts:-1}"
}

# A fixed run places the programs' memory at the same addresses every time where the system
# lets it (setarch -R): the library's sets keyed by object addresses then walk in one order,
# and the same inputs reach the same code.
same_addresses=()
if [ "$mode" = fixed ] && setarch -R true 2>/dev/null; then
    same_addresses=(setarch -R)
fi

# Runs the program $1 on the seeds of the folders after it, into the corpus folder $2 with the
# log $3 and the further limits after "--" (each run's own), with the common options.
fuzz_once() {
    local program="$1" corpus="$2" log="$3"
    shift 3
    local folders=()
    while [ "$1" != "--" ]; do
        folders+=("$1")
        shift
    done
    shift
    mkdir -p "$corpus"
    "${same_addresses[@]}" "$program" "$@" -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="$here/../Tests/Fuzz/pdf.dict" \
        -artifact_prefix="$build/findings/$(basename "$program")-" "$corpus" "${folders[@]}" \
        >"$log" 2>&1
}

# Runs one program; its exit status is the program's. A fixed run starts from an empty folder
# for the inputs it finds, so that nothing of an earlier run changes it. A program whose line in
# the table gives it several processes runs as that many at once in a fixed run, process i on
# every seed whose place in the sorted list is i modulo their number, with seed kFixedSeed + i
# and its share of the inputs: every seed is still run once, in a part of the time. Its log is
# the processes' logs one after the other.
run_one() {
    local name parts runs i seed status=0
    name="$(basename "$1")"
    if [ "$mode" != fixed ]; then
        fuzz_once "$1" "$build/corpus/$name" "$build/logs/$name.log" "$seeds" -- \
            -max_total_time="$each" -seed=0 -timeout=10
        return
    fi
    rm -rf "$build/corpus/fixed/$name" "$build/corpus/fixed/$name".*
    parts="$(parts_of "$name")"
    runs="$(runs_of "$name")"
    if [ "$parts" -eq 1 ]; then
        fuzz_once "$1" "$build/corpus/fixed/$name" "$build/logs/$name.log" "$seeds" -- \
            -runs="$runs" -seed="$kFixedSeed" -timeout=60
        return
    fi
    local slices="$build/corpus/slices/$name" pids=()
    rm -rf "$slices"
    for ((i = 0; i < parts; i++)); do
        mkdir -p "$slices/$i"
    done
    i=0
    for seed in "$seeds"/*; do
        ln "$seed" "$slices/$((i % parts))/"
        i=$((i + 1))
    done
    for ((i = 0; i < parts; i++)); do
        fuzz_once "$1" "$build/corpus/fixed/$name.$i" "$build/logs/$name.$i.log" "$slices/$i" -- \
            -runs="$(((runs + parts - 1) / parts))" -seed="$((kFixedSeed + i))" -timeout=60 &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || status=$?
    done
    for ((i = 0; i < parts; i++)); do
        cat "$build/logs/$name.$i.log"
    done >"$build/logs/$name.log"
    return "$status"
}

# The sum of the statistic $1 over the runs that the log $2 holds.
total_of() {
    awk -v key="stat::$1:" '$1 == key { sum += $2 } END { print sum + 0 }' "$2"
}

# Reports one finished program, which ran for $3 seconds, and counts it.
passed=0
failed=0
report() {
    local name="$1" status="$2" log="$build/logs/$1.log" finding
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
        echo "$name: $(total_of number_of_executed_units "$log") inputs," \
            "$(total_of new_units_added "$log") new, no finding, $3 s"
        return
    fi
    failed=$((failed + 1))
    echo "$name: FAILED after $3 s (log $log)"
    tail -n 60 "$log"
    finding="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)"
    if [ "$mode" = fixed ]; then
        echo "replay: $here/run-fuzzers.sh $build fixed $name"
    elif [ -n "$finding" ]; then
        echo "replay: (cd $build/work && $build/Tests/Fuzz/$name $finding)"
    else
        echo "replay: none (no input was written; the log tells why)"
    fi
}

# The programs running, by process id, the second each started and the processes each runs as;
# `busy` counts those processes, at most the cores (or one program's, when it has more).
declare -A running=()
declare -A started=()
declare -A weight=()
busy=0
wait_for_one() {
    local pid status=0
    wait -n -p pid "${!running[@]}" || status=$?
    report "${running[$pid]}" "$status" "$((SECONDS - started[$pid]))"
    busy=$((busy - weight[$pid]))
    unset "running[$pid]" "started[$pid]" "weight[$pid]"
}

for program in "${programs[@]}"; do
    parts=1
    if [ "$mode" = fixed ]; then
        parts="$(parts_of "$(basename "$program")")"
    fi
    while [ "${#running[@]}" -gt 0 ] && [ $((busy + parts)) -gt "$cores" ]; do
        wait_for_one
    done
    run_one "$program" &
    running[$!]="$(basename "$program")"
    started[$!]="$SECONDS"
    weight[$!]="$parts"
    busy=$((busy + parts))
done
while [ "${#running[@]}" -gt 0 ]; do
    wait_for_one
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
