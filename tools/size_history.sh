#!/bin/sh
# The DOS image's size at each commit of a range: for every commit after FROM
# up to TO (default HEAD) that changes what goes into the image, the
# paragraphs LoadEntry reports, with the commit's subject. Builds in a
# scratch worktree of its own, so the tree you work in is left alone.
#
#   tools/size_history.sh FROM [TO]
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: tools/size_history.sh FROM [TO]   (commits, e.g. HEAD~20 or a hash)" >&2
    exit 2
fi
repo=$(git rev-parse --show-toplevel)
from=$(git rev-parse --verify "$1^{commit}")
to=$(git rev-parse --verify "${2:-HEAD}^{commit}")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/gmdrv-size-XXXXXX")
trap 'git -C "$repo" worktree remove --force "$scratch/tree" >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT

git -C "$repo" worktree add -q --detach "$scratch/tree" "$from"
cmake -S "$scratch/tree" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release >/dev/null

# The paragraphs of the commit checked out: mzwrap's line, as LoadEntry reports them.
size() {
    cmake --build "$scratch/build" --target dos_image -j "$(nproc)" 2>&1 |
        sed -n 's/.*gmdrv.exe: .* \([0-9][0-9]*\) paragraphs.*/\1/p' | tail -n 1
}

git -C "$scratch/tree" checkout -q "$from"
before=$(size)
printf '%s %5s  %s\n' "$(git -C "$repo" rev-parse --short "$from")" "$before" "(the start)"
for c in $(git -C "$repo" rev-list --reverse "$from..$to" -- core adapter raster geometry shapes text overlay driver dos); do
    git -C "$scratch/tree" checkout -q "$c"
    now=$(size)
    [ -n "$now" ] || now=$before  # nothing of the image changed: not linked again
    before=$now
    printf '%s %5s  %s\n' "$(git -C "$repo" rev-parse --short "$c")" "$now" "$(git -C "$repo" log -1 --format=%s "$c" | cut -c1-100)"
done
