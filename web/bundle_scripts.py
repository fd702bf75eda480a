#!/usr/bin/env python3
"""Writes the page's scripts as one JavaScript file: OUT FIRST EXAMPLE...

GM_SCRIPTS lists [name, text] pairs, the first script the page opens with
first, then the examples by name.
"""
import json
import os
import sys


def main():
    out, first, *examples = sys.argv[1:]
    scripts = []
    for path in [first] + sorted(examples, key=os.path.basename):
        with open(path, encoding="utf-8") as f:
            scripts.append([os.path.splitext(os.path.basename(path))[0], f.read()])
    with open(out, "w", encoding="utf-8") as f:
        f.write("const GM_SCRIPTS = " + json.dumps(scripts, ensure_ascii=False, indent=0) + ";\n")


if __name__ == "__main__":
    main()
