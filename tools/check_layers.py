#!/usr/bin/env python3
"""Fails on any #include that runs from a lower layer to a higher one.

The driver core is stacked in floors (docs/design.md): a file may include
files of its own folder and of the floors below, never of a floor above nor
of a sibling folder on its own floor. The platforms stand beside the core:
sim/ builds on core/ alone, dos/ (the image) on the whole core, host/ on the
whole core and sim/. The platform class comes in by name through the
include path (<target_platform.h>), from core/platform.h alone.

    tools/check_layers.py [SOURCE_DIR]

Prints each upward include as FILE:LINE: FROM -> TO and exits 1 if any.
"""
import os
import re
import sys

# The core's floors, the ground first; folders on one floor are siblings.
FLOORS = [["core"], ["adapter"], ["raster"], ["geometry"], ["shapes", "text", "overlay"], ["driver"]]
CORE = [folder for floor in FLOORS for folder in floor]
FLOOR_OF = {folder: i for i, floor in enumerate(FLOORS) for folder in floor}

# What each platform folder may include besides itself.
PLATFORMS = {
    "sim": ["core"],
    "dos": CORE,
    "host": CORE + ["sim"],
}

# The headers a core file may take through the include path: the
# freestanding C header, and the platform class in core/platform.h alone.
SYSTEM_HEADERS = {"stdint.h"}
PLATFORM_HEADER = "target_platform.h"
PLATFORM_INTERFACE = "core/platform.h"

# Programs of their own inside a platform folder, not parts of it.
SKIP = ["dos/gmrun/"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def allowed(src_folder, dst_folder):
    if src_folder == dst_folder:
        return True
    if src_folder in FLOOR_OF:
        return dst_folder in FLOOR_OF and FLOOR_OF[dst_folder] < FLOOR_OF[src_folder]
    return dst_folder in PLATFORMS[src_folder]


def problems(root):
    for top in CORE + list(PLATFORMS):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                if any(rel.startswith(s) for s in SKIP):
                    continue
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m:
                            why = check(root, rel, top, m.group(1), m.group(2))
                            if why:
                                yield f"{rel}:{number}: {why}"


def check(root, rel, top, kind, target):
    if kind == "<":
        if top not in FLOOR_OF:
            return None
        if target in SYSTEM_HEADERS or (target == PLATFORM_HEADER and rel == PLATFORM_INTERFACE):
            return None
        return f"{top} -> <{target}> (a core file takes no header through the include path)"
    beside = os.path.normpath(os.path.join(os.path.dirname(rel), target))
    if os.path.exists(os.path.join(root, beside)):
        resolved = beside
    elif os.path.exists(os.path.join(root, target)):
        resolved = os.path.normpath(target)
    else:
        return f'{top} -> "{target}" (no such file in the tree)'
    dst = resolved.split(os.sep)[0]
    if allowed(top, dst):
        return None
    return f"{top} -> {dst} ({resolved}) runs upward"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = list(problems(root))
    for p in found:
        print(p)
    if found:
        print(f"{len(found)} include(s) against the layers")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
