#!/bin/sh
# Compares two builds of gmhost (and so of the driver) on random call
# scripts: result lines, exit status, display memory, the trace's events and
# the WorkBuffer must be the same. For speed work that must change nothing:
# build the old revision in a worktree of its own and point OLD at its gmhost.
#
#   tools/compare/compare_builds.sh OLD_GMHOST NEW_GMHOST FIRST LAST [native|dos]
#
# Seeds FIRST to LAST (tools/compare/random_calls.py makes one script a
# seed); a script that differs is kept as compare-BACKEND-SEED.calls here.
set -u
if [ $# -lt 4 ]; then
  echo "usage: $0 OLD_GMHOST NEW_GMHOST FIRST LAST [native|dos]" >&2
  exit 2
fi
old=$1 new=$2 first=$3 last=$4 be=${5:-native}
here=$(dirname "$0")
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
bad=0
for s in $(seq "$first" "$last"); do
  python3 "$here/random_calls.py" "$s" > "$d/s.calls"
  rm -f "$d"/*.wb
  "$old" run "$d/s.calls" --backend "$be" --vram "$d/o.vram" --trace "$d/o.tr" --workbuf "$d/o.wb" \
    > "$d/o.out" 2>/dev/null
  ro=$?
  "$new" run "$d/s.calls" --backend "$be" --vram "$d/n.vram" --trace "$d/n.tr" --workbuf "$d/n.wb" \
    > "$d/n.out" 2>/dev/null
  rn=$?
  # Marker lines (# LINE NAME) are not events; older builds wrote none.
  grep -v '^#' "$d/o.tr" > "$d/o.ev"
  grep -v '^#' "$d/n.tr" > "$d/n.ev"
  if [ $ro != $rn ] || ! cmp -s "$d/o.vram" "$d/n.vram" || ! cmp -s "$d/o.ev" "$d/n.ev" ||
     ! cmp -s "$d/o.out" "$d/n.out" || { [ -f "$d/o.wb" ] && ! cmp -s "$d/o.wb" "$d/n.wb"; }; then
    echo "seed $s differs (exit status $ro, $rn)"
    cp "$d/s.calls" "compare-$be-$s.calls"
    bad=$((bad + 1))
  fi
done
echo "$be, seeds $first to $last: $bad differ"
[ $bad = 0 ]
