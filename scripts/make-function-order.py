#!/usr/bin/env python3
"""Writes the linker script that places the functions the program's jobs run side by side.

    make release
    cmake -S . -B build/order -DCMAKE_BUILD_TYPE=Release -DSHEAFMILL_FUNCTION_ORDER=OFF \
        -DSHEAFMILL_TESTS=OFF -DSHEAFMILL_PROFILE=$PWD/build/release-training/profile
    cmake --build build/order --target sheafmill
    scripts/make-function-order.py build/order/Apps/Quillkit/sheafmill input.pdf [input.pdf ...]

A run of the program touches a small part of its code (about half a megabyte of the five), but
that part is spread over the whole text segment, and the kernel maps the pages around every page
a run faults in: a one-file merge held about four megabytes of the program's code resident. The
script runs the program's jobs (merge, split, remove, insert, set information, linearize,
encrypt and decrypt, the version) on the given PDF files under callgrind, takes every function
of the program that ran, those that more jobs ran first and the hottest first among them, and
writes Apps/Quillkit/function-order.ld: an output section of those functions' input sections,
put before the rest of the text. The program's libraries are built with one section per
function, so the script names sections, not files.

The program profiled is one linked without the list: once the list has moved the functions out
of the .text section, valgrind attributes most of them to no object, and the list would shrink.
Run it again after large changes of the code the jobs run: a stale list only places fewer
functions together (a name no input section has matches nothing), it never breaks the link.
Needs valgrind.
"""

import collections
import os
import re
import subprocess
import sys
import tempfile

from program_jobs import jobs

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(HERE, "..", "Apps", "Quillkit", "function-order.ld")

# A name the linker script's section patterns take as it is: no glob characters.
PLAIN_NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_.$]*$")


def program_costs(program, arguments, work):
    """Self cost of each function of the program (a real path) in one run, by its mangled name."""
    profile = os.path.join(work, "callgrind.out")
    subprocess.run(
        ["valgrind", "--tool=callgrind", "--demangle=no", "--compress-strings=no",
         "--compress-pos=no", "--callgrind-out-file=" + profile, program] + arguments,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False, cwd=work)
    costs = collections.Counter()
    in_program = False
    function = None
    with open(profile, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            if line.startswith("ob="):
                in_program = os.path.realpath(line[3:].strip()) == program
            elif line.startswith("fn="):
                function = line[3:].strip() if in_program else None
            elif line.startswith("calls="):
                # The line after a calls= line is the inclusive cost of the call, not this
                # function's own.
                next(lines, None)
            elif function and line[:1].isdigit():
                parts = line.split()
                if len(parts) >= 2:
                    costs[function] += int(parts[1])
    os.remove(profile)
    return costs


def section_names(function):
    """The input section names that may hold a function of this name.

    A complete-object constructor or destructor (C1, D1) is an alias in the section of the
    base-object one (C2, D2); the compiler names the section of a function that runs only at
    start-up (main, the static initialisers and what only they call) .text.startup.NAME, and
    that of a function's cold part (NAME.cold, run when an exception is raised at start)
    .text.unlikely.NAME; in the release build, made with the profile of a training run
    (scripts/build-release.sh), that of a function the training ran often .text.hot.NAME."""
    if function.endswith(".cold"):
        return ["unlikely." + function[:-len(".cold")]]
    names = [function]
    for whole, base in (("C1E", "C2E"), ("D1E", "D2E"), ("C1I", "C2I")):
        if whole in function:
            names.append(function.replace(whole, base))
    return names + ["hot." + name for name in names] + ["startup." + name for name in names]


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.realpath(sys.argv[1])
    costs = collections.Counter()
    runs = collections.Counter()
    sections_of_program = subprocess.run(["readelf", "-SW", program], capture_output=True,
                                         text=True, check=True).stdout
    if ".text.jobs" in sections_of_program:
        print("%s is linked with the function order: profile a build configured with "
              "-DSHEAFMILL_FUNCTION_ORDER=OFF" % program, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as work:
        for pdf in sys.argv[2:]:
            for arguments in jobs(os.path.realpath(pdf), work):
                run = program_costs(program, arguments, work)
                costs.update(run)
                runs.update(run.keys())
    # What every job runs (the start, reading and writing a file) first, so that the code of one
    # job is a run of pages; hottest first among those that as many jobs run.
    sections = []
    seen = set()
    for function in sorted(costs, key=lambda name: (-runs[name], -costs[name], name)):
        for name in section_names(function):
            if PLAIN_NAME.match(name) and name not in seen:
                seen.add(name)
                sections.append(name)
    with open(OUTPUT, "w", encoding="utf-8") as script:
        script.write("/* Made by scripts/make-function-order.py: the functions the program's jobs\n"
                     "   run, those of more jobs first, placed before the rest of the text. */\n")
        script.write("SECTIONS\n{\n  .text.jobs :\n  {\n")
        for name in sections:
            script.write("    *(.text.%s)\n" % name)
        script.write("  }\n}\nINSERT BEFORE .text;\n")
    print("%s: %d sections" % (OUTPUT, len(sections)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
