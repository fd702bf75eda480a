#!/bin/sh
# tools/deps.sh in each situation it tells apart, on a PATH of stand-ins:
# `id` says who runs it, `apt-get` records what it was asked. Each case gives
# the exit status and the lines the script must print.
#   deps_test.sh SOURCE_DIR WORK_DIR
set -u
deps="$1/tools/deps.sh"
work="$2"
rm -rf "$work"
mkdir -p "$work"
failures=0

# A bin directory with id answering $1 and, unless $2 is "none", an apt-get
# that logs its arguments and, for an install, "installs" the command
# gm-installed-later.
bin() {
    dir="$work/bin-$1-$2"
    mkdir -p "$dir"
    printf '#!/bin/sh\necho %s\n' "$1" >"$dir/id"
    if [ "$2" != none ]; then
        cat >"$dir/apt-get" <<APT
#!/bin/sh
echo "\$*" >>"$work/apt.log"
[ "\$1" = install ] && printf '#!/bin/sh\n' >"$dir/gm-installed-later" && chmod +x "$dir/gm-installed-later"
exit 0
APT
    fi
    chmod +x "$dir"/*
    echo "$dir"
}

# expect NAME USER APT STATUS EXPECTED-OUTPUT APT-LOG ARGS...
expect() {
    name=$1 user=$2 apt=$3 status=$4 expected=$5 log=$6
    shift 6
    rm -f "$work/apt.log"
    touch "$work/apt.log"
    dir=$(bin "$user" "$apt")
    # Without apt, the stand-ins are all there is.
    path="$dir:/usr/bin:/bin"
    [ "$apt" = none ] && path="$dir"
    output=$(PATH="$path" /bin/sh "$deps" "$@" 2>&1)
    got=$?
    if [ "$got" != "$status" ] || [ "$output" != "$expected" ] || [ "$(cat "$work/apt.log")" != "$log" ]; then
        echo "FAIL $name: exit $got (want $status)"
        echo "  output:   $(printf '%s' "$output" | tr '\n' '|')"
        echo "  expected: $(printf '%s' "$expected" | tr '\n' '|')"
        echo "  apt-get:  $(tr '\n' '|' <"$work/apt.log") (want $log)"
        failures=$((failures + 1))
    fi
}

present=id-tool:cmd:id
absent=gm-none:cmd:gm-no-such-command
absent_module=gm-none-dev:pc:gm-no-such-module
absent_header=gm-none-headers:h:gm/no-such-header.h

expect "all there" 1000 apt 0 "" "" $present id-tool:h:cstdio
expect "all there, as root: nothing installed" 0 apt 0 "" "" $present
expect "missing, not root: the line to run" 1000 apt 1 "Missing: gm-no-such-command gm-no-such-module gm/no-such-header.h. Install them with:
  sudo apt-get install gm-none gm-none-dev gm-none-headers" "" $present $absent $absent_module $absent_header
expect "missing, no apt" 0 none 1 "Missing: gm-no-such-command (the Debian packages gm-none).
Install them with your system's packages; docs/building.md lists what the build needs." "" $present $absent
expect "missing, root: apt-get installs it" 0 apt 0 "Installing: gm-later" "update -qq
install -y -qq gm-later" $present gm-later:cmd:gm-installed-later
expect "missing, root: still missing after apt-get" 0 apt 1 "Installing: gm-none
Still missing after apt-get install: gm-no-such-command" "update -qq
install -y -qq gm-none" $absent
expect "an unknown check" 1000 apt 2 "$deps: gm:rpm:x: the check is cmd, pc or h, not 'rpm'" "" gm:rpm:x

[ "$failures" = 0 ] && rm -rf "$work"
exit "$failures"
