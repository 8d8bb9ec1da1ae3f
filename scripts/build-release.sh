#!/bin/sh
# Builds the release program in BUILD with the counts of a training run of its jobs:
#
#     scripts/build-release.sh BUILD [CMAKE_ARGUMENT ...]
#
# First an instrumented program in BUILD-training (without tests), which runs the jobs of
# scripts/train-release-profile.py on inputs that script makes; then the program in BUILD from
# the counts of that run. Both are configured with the given arguments (the 32-bit toolchain,
# say). Counts of an earlier run are removed first, so that the profile is that of the code
# being built.
set -eu
BUILD=$1
shift
HERE=$(dirname "$(realpath "$0")")
GENERATOR=
command -v ninja >/dev/null 2>&1 && GENERATOR="-G Ninja"
JOBS=${JOBS:-$(nproc)}
TRAINING=$BUILD-training
# shellcheck disable=SC2086
cmake -S "$HERE/.." -B "$TRAINING" $GENERATOR -DCMAKE_BUILD_TYPE=Release -DSHEAFMILL_TESTS=OFF \
    -DSHEAFMILL_PROFILE=generate "$@"
cmake --build "$TRAINING" -j "$JOBS" --target sheafmill
rm -rf "$TRAINING/profile"
python3 "$HERE/train-release-profile.py" "$TRAINING/Apps/Quillkit/sheafmill" "$TRAINING/runs"
# shellcheck disable=SC2086
cmake -S "$HERE/.." -B "$BUILD" $GENERATOR -DCMAKE_BUILD_TYPE=Release \
    -DSHEAFMILL_PROFILE="$(realpath "$TRAINING/profile")" "$@"
cmake --build "$BUILD" -j "$JOBS" --target sheafmill
