"""The program's jobs as its users run them, for the scripts that profile the program.

make-function-order.py runs them under callgrind to place the functions they run side by side;
train-release-profile.py runs them on an instrumented build for the release build's profile.
"""

import os


def jobs(pdf, work):
    """The program's arguments of each job on one input file; outputs go below `work`."""
    out = os.path.join(work, "out")
    os.makedirs(out, exist_ok=True)
    merged = os.path.join(out, "merged.pdf")
    encrypted = os.path.join(out, "encrypted.pdf")
    return [
        ["--version"],
        ["--verb", "0", "-m", pdf, "-o", merged],
        ["--verb", "0", "-m", pdf, pdf, "--settitle", "Order", "-o", merged],
        ["--verb", "0", "-s", pdf + ",2x", "-o", out],
        ["--verb", "0", "-r", pdf + ",1", "-o", out],
        ["--verb", "0", "-i", pdf, "--after", "1", pdf, "-o", out],
        ["--verb", "0", "-m", pdf, "-l", "-o", os.path.join(out, "linear.pdf")],
        ["--verb", "0", "-m", pdf, "-u", "user", "-w", "owner", "-o", encrypted],
        ["--verb", "0", "-m", encrypted, "-p", "user", "-o", os.path.join(out, "plain.pdf")],
        ["--getpagecount", "--gettitle", pdf],
    ]
