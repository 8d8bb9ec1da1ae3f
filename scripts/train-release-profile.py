#!/usr/bin/env python3
"""Runs the program's jobs on an instrumented build, for the profile of the release build.

    train-release-profile.py PROGRAM WORK

scripts/build-release.sh builds the program instrumented, runs this, and builds the release
program with the counts the runs left. The inputs are made here: a 120-page book
(make-training-pdf.py), the same book as the program writes it (object streams and a
cross-reference stream), and its first page alone; every job of program_jobs.py runs on each.
A job that fails stops the training, so that no release is built from a broken run.
"""
import os
import shutil
import subprocess
import sys

from program_jobs import jobs

HERE = os.path.dirname(os.path.abspath(__file__))


def run(program, arguments, work):
    subprocess.run([program] + arguments, cwd=work, check=True, stdout=subprocess.DEVNULL)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.realpath(sys.argv[1])
    work = os.path.realpath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    inputs = os.path.join(work, "inputs")
    os.makedirs(inputs)
    book = os.path.join(inputs, "book.pdf")
    subprocess.run([sys.executable, os.path.join(HERE, "make-training-pdf.py"), book, "120"],
                   check=True)
    rewritten = os.path.join(inputs, "rewritten.pdf")
    run(program, ["--verb", "0", "-m", book, "-o", rewritten], work)
    pages = os.path.join(work, "pages")
    os.makedirs(pages)
    run(program, ["--verb", "0", "-s", book + ",1", "-o", pages], work)
    first_page = os.path.join(inputs, "first-page.pdf")
    os.rename(os.path.join(pages, "book_1.pdf"), first_page)
    for pdf in (book, rewritten, first_page):
        for arguments in jobs(pdf, work):
            run(program, arguments, work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
