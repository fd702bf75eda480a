#!/bin/sh
# Checks that the tools and libraries the build needs are there, and installs
# what is missing with apt-get when it can (as root, where apt exists);
# otherwise prints what to install and fails. Each argument is
# PACKAGE:CHECK:WHAT, the Debian package and how to tell it is there:
#   cmd:NAME    a command on PATH
#   pc:NAME     a pkg-config module
#   h:PATH      a C++ header (#include <PATH>)
# The Makefile's PACKAGES list is the list of arguments.

missing_packages=
missing_what=

check() {
    missing_packages=
    missing_what=
    for need in "$@"; do
        package=${need%%:*}
        rest=${need#*:}
        kind=${rest%%:*}
        what=${rest#*:}
        case $kind in
        cmd) command -v "$what" >/dev/null 2>&1 ;;
        pc) pkg-config --exists "$what" >/dev/null 2>&1 ;;
        h) printf '#include <%s>\n' "$what" | ${CXX:-c++} -x c++ -E - >/dev/null 2>&1 ;;
        *)
            echo "$0: $need: the check is cmd, pc or h, not '$kind'" >&2
            exit 2
            ;;
        esac || {
            missing_packages="$missing_packages $package"
            missing_what="$missing_what $what"
        }
    done
}

check "$@"
[ -z "$missing_packages" ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "Missing:$missing_what (the Debian packages$missing_packages)." >&2
    echo "Install them with your system's packages; docs/building.md lists what the build needs." >&2
    exit 1
fi
if [ "$(id -u)" != 0 ]; then
    echo "Missing:$missing_what. Install them with:" >&2
    echo "  sudo apt-get install$missing_packages" >&2
    exit 1
fi
echo "Installing:$missing_packages"
# shellcheck disable=SC2086 # one word a package
apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing_packages || exit 1
check "$@"
if [ -n "$missing_packages" ]; then
    echo "Still missing after apt-get install:$missing_what" >&2
    exit 1
fi
