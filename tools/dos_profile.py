#!/usr/bin/env python3
"""Sums a DOS-image profile by routine.

Run a script with GMDRV_DOS_PROFILE set, then read the file it leaves:

    GMDRV_DOS_PROFILE=/tmp/p.txt build/tools/gmhost/gmhost run s.calls --backend dos
    tools/dos_profile.py /tmp/p.txt                  # routines, most executed first
    tools/dos_profile.py /tmp/p.txt --in DeviceSpan  # offsets of the routines named so

The profile holds one "offset count" line for each offset of the driver's
segment that executed; the routines come from the image's symbols
(build/dos/gmdrv.elf, or --elf).
"""
import argparse
import bisect
import signal
import subprocess
import sys


def symbols(elf):
    out = subprocess.run(["llvm-nm", "-S", "-C", "--defined-only", elf], check=True, capture_output=True,
                         text=True).stdout
    table = []
    for line in out.splitlines():
        parts = line.split(None, 3)
        if len(parts) == 4 and parts[2].lower() == "t":
            table.append((int(parts[0], 16), int(parts[1], 16), parts[3]))
        elif len(parts) == 3 and parts[1].lower() == "t":
            table.append((int(parts[0], 16), 0, parts[2]))
    table.sort()
    return table


def owner(table, starts, offset):
    i = bisect.bisect_right(starts, offset) - 1
    if i < 0:
        return "(before the first routine)"
    start, size, name = table[i]
    if size and offset >= start + size:
        return "(after %s)" % name
    return name


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet when read through head
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("profile")
    ap.add_argument("--elf", default="build/dos/gmdrv.elf")
    ap.add_argument("--top", type=int, default=30, help="routines to list (default 30)")
    ap.add_argument("--in", dest="within", metavar="TEXT",
                    help="list the offsets of the routines whose name contains TEXT instead")
    args = ap.parse_args()

    counts = []
    with open(args.profile) as f:
        for line in f:
            offset, count = line.split()
            counts.append((int(offset, 16), int(count)))
    table = symbols(args.elf)
    starts = [t[0] for t in table]
    total = sum(c for _, c in counts) or 1

    if args.within:
        for offset, count in counts:
            name = owner(table, starts, offset)
            if args.within in name:
                print("%5X %10d  %s" % (offset, count, name[:90]))
        return

    by = {}
    for offset, count in counts:
        name = owner(table, starts, offset)
        by[name] = by.get(name, 0) + count
    print("%12s %6s  %s" % ("instructions", "share", "routine"))
    for name, count in sorted(by.items(), key=lambda kv: -kv[1])[:args.top]:
        print("%12d %5.1f%%  %s" % (count, 100.0 * count / total, name[:100]))
    print("%12d 100.0%%  in all" % total)


if __name__ == "__main__":
    sys.exit(main())
