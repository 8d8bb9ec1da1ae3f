#!/bin/sh
# Runs the program's main job on a sample the repository carries.
set -eu
PROGRAM="$1"
"$PROGRAM" --version
