#!/usr/bin/env python3
"""The deepest static call chains of the DOS image, with each routine's frame.

Reads the image's disassembly and, for every routine, the bytes its prologue
takes (the return address, the registers it pushes, its `sub esp`), then
follows its direct calls. Prints the deepest chains from the slots' routines,
deepest first. A guide to where the stack goes, not a measure: arguments
pushed for calls and indirect calls are not counted (tests/dos_stack_test.cpp
measures). Usage:
    tools/stack_chains.py [build/dos/gmdrv.elf] [how many chains, 5]
"""
import functools
import re
import subprocess
import sys


def routines(elf):
    text = subprocess.run(["llvm-objdump", "-d", "--no-show-raw-insn", "--triple=i386-unknown-linux-code16", elf],
                          capture_output=True, text=True, check=True).stdout
    table, cur, prologue = {}, None, False
    for line in text.splitlines():
        head = re.match(r"^[0-9a-f]+ <(.*)>:", line)
        if head:
            cur, prologue = head.group(1), True
            table[cur] = {"frame": 4, "calls": set()}
            continue
        parts = line.split("\t")
        if cur is None or len(parts) < 2:
            continue
        op, args = parts[1].strip(), parts[2].strip() if len(parts) > 2 else ""
        r = table[cur]
        if prologue:
            if op in ("pushl", "pushw"):
                r["frame"] += 4 if op == "pushl" else 2
                continue
            m = re.match(r"\$(\d+), %esp$", args)
            if op == "subl" and m:
                r["frame"] += int(m.group(1))
                continue
            prologue = False
        target = re.search(r"<([^>+]+)>", line)
        if op in ("calll", "callw") and target:
            r["calls"].add(target.group(1))
    return table


def main():
    elf = sys.argv[1] if len(sys.argv) > 1 else "build/dos/gmdrv.elf"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    table = routines(elf)

    @functools.lru_cache(None)
    def deepest(name, seen=frozenset()):
        r = table.get(name)
        if r is None:
            return 0, ()
        best = (0, ())
        for callee in r["calls"]:
            if callee != name and callee not in seen:
                best = max(best, deepest(callee, seen | {name}))
        return r["frame"] + best[0], ((name, r["frame"]),) + best[1]

    roots = [n for n in table if "slotRoutine" in n or n == "_ZN12_GLOBAL__N_111loadRoutineEPKt"]
    chains = sorted((deepest(n) for n in roots), reverse=True)[:count]
    demangled = subprocess.run(["llvm-cxxfilt"], input="\n".join(n for _, c in chains for n, _ in c),
                               capture_output=True, text=True).stdout.split("\n")
    names = iter(demangled)
    for depth, chain in chains:
        print(f"{depth} bytes:")
        for _, frame in chain:
            print(f"  {frame:4}  {next(names)[:100]}")


if __name__ == "__main__":
    main()
