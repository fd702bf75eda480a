#!/usr/bin/env python3
"""Where the DOS image's bytes go: its sections, what the code's
instructions spend on 32-bit prefixes and stack addressing, and its largest
routines.

    tools/image_bytes.py [build/dos/gmdrv.elf] [--top N]
"""
import argparse
import re
import signal
import subprocess
import sys


def run(*cmd):
    return subprocess.run(cmd, check=True, capture_output=True, text=True).stdout


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet when read through head
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("elf", nargs="?", default="build/dos/gmdrv.elf")
    ap.add_argument("--top", type=int, default=12, help="largest routines to list (default 12)")
    args = ap.parse_args()

    sections = {}
    for line in run("llvm-size", "-A", args.elf).splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0].startswith("."):
            sections[parts[0]] = int(parts[1])
    stored = sum(sections.get(s, 0) for s in (".text", ".rodata", ".data"))
    total = stored + sections.get(".stack", 0)
    print("sections: code %d, constants %d, data %d, stack %d bytes; %d paragraphs" %
          (sections.get(".text", 0), sections.get(".rodata", 0), sections.get(".data", 0),
           sections.get(".stack", 0), (total + 15) // 16))

    code = count = p66 = p67 = esp = esp_bytes = 0
    insn = re.compile(r"\s+[0-9a-f]+:\s((?:[0-9a-f]{2} )+)\s*\t(.*)")
    for line in run("llvm-objdump", "-d", "--triple=i386-pc-linux-code16", args.elf).splitlines():
        m = insn.match(line)
        if not m:
            continue
        raw = m.group(1).split()
        code += len(raw)
        count += 1
        for b in raw:
            if b == "66":
                p66 += 1
            elif b == "67":
                p67 += 1
            else:
                break
        if "%esp)" in m.group(2):
            esp += 1
            esp_bytes += len(raw)
    print("code: %d instructions in %d bytes, %.2f bytes each" % (count, code, code / max(count, 1)))
    print("  operand-size prefixes (66h): %d; address-size prefixes (67h): %d" % (p66, p67))
    print("  without any of them the code would take %d bytes" % (code - p66 - p67))
    print("  %d instructions (%d bytes) address the stack through ESP" % (esp, esp_bytes))

    routines = []
    for line in run("llvm-nm", "-S", "-C", "--size-sort", args.elf).splitlines():
        parts = line.split(None, 3)
        if len(parts) == 4 and parts[2] in ("t", "T"):
            routines.append((int(parts[1], 16), parts[3]))
    print("largest routines:")
    for size, name in sorted(routines, reverse=True)[:args.top]:
        print("  %5d  %s" % (size, name[:90]))


if __name__ == "__main__":
    sys.exit(main())
