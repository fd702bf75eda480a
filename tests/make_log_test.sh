#!/bin/sh
# The log of make: CMake's makefiles run beneath the Makefile, and their
# "Entering directory" lines must not reach it. Runs `make build` on a build
# tree that is up to date, as make check does first, with none of a calling
# make's flags.
#   make_log_test.sh SOURCE_DIR BUILD_DIR
source_dir=$1
build_dir=$2
log=$(cd "$source_dir" && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make build BUILD="$build_dir" JOBS=2 2>&1) || {
    printf '%s\n' "$log"
    echo "make build failed" >&2
    exit 1
}
if ! printf '%s\n' "$log" | grep -q "Built target gmhost"; then
    printf '%s\n' "$log"
    echo "make build did not build through CMake's makefiles" >&2
    exit 1
fi
if printf '%s\n' "$log" | grep "Entering directory\|Leaving directory"; then
    echo "the log of make build has the lines above" >&2
    exit 1
fi
