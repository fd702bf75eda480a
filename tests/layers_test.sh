#!/bin/sh
# tools/check_layers.py: the tree itself passes, and in a small tree of its
# own each kind of include against the layers fails, named by file and line.
#   layers_test.sh SOURCE_DIR WORK_DIR
source_dir=$1
work=$2
check="python3 $source_dir/tools/check_layers.py"
$check "$source_dir" || { echo "the tree has includes against the layers (above)" >&2; exit 1; }

# One case a line: the file, the line it holds, and what the checker must
# say (empty: the include is allowed).
cases='adapter/a.h|#include "driver/d.h"|adapter/a.h:1: adapter -> driver
core/types.h|#include "sim/machine.h"|core/types.h:1: core -> sim
text/t.h|#include "shapes/s.h"|text/t.h:1: text -> shapes
core/state.h|#include <target_platform.h>|core/state.h:1: core -> <target_platform.h>
raster/r.h|#include <sim/machine.h>|raster/r.h:1: raster -> <sim/machine.h>
sim/m.h|#include "adapter/a.h"|sim/m.h:1: sim -> adapter
host/h.h|#include "dos/x.h"|host/h.h:1: host -> dos
driver/d.h|#include "shapes/s.h"|
host/h.h|#include "sim/machine.h"|
sim/m.h|#include "core/types.h"|
core/platform.h|#include <target_platform.h>|'
status=0
printf '%s\n' "$cases" | while IFS='|' read -r file line want; do
    rm -rf "$work" && mkdir -p "$work"
    for f in core/types.h core/platform.h core/state.h adapter/a.h driver/d.h shapes/s.h text/t.h raster/r.h \
             sim/machine.h sim/m.h host/h.h dos/x.h; do
        mkdir -p "$work/$(dirname "$f")" && : > "$work/$f"
    done
    printf '%s\n' "$line" > "$work/$file"
    got=$($check "$work")
    rc=$?
    if [ -z "$want" ]; then
        [ $rc = 0 ] || { echo "$file with $line: refused, should pass: $got" >&2; exit 1; }
    else
        [ $rc = 1 ] || { echo "$file with $line: passed, should fail" >&2; exit 1; }
        case "$got" in
        "$want"*) ;;
        *) echo "$file with $line: said '$got', not '$want'" >&2; exit 1 ;;
        esac
    fi
done || status=1
rm -rf "$work"
exit $status
