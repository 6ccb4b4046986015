#!/usr/bin/env python3
"""Fails when an include runs against the layering of the run-time.

Layers, bottom to top: console/platform and console/text (neither includes
the other); console/io; console/numbers and console/line_info (neither
includes the other); console/errors; console/runtime; programs.
A folder includes from its own layer's folder or from layers below only, and
the modules (a .hpp with its .cpp) include each other in no cycle.

Usage: check-layers.py [repository root]
"""
import re
import sys
from pathlib import Path

LAYERS = {
    "console/platform": 0,
    "console/text": 0,
    "console/io": 1,
    "console/numbers": 2,
    "console/line_info": 2,
    "console/errors": 3,
    "console/runtime": 4,
    "programs": 5,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    for folder in LAYERS:
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def module_of(path):
    return str(Path(path).with_suffix(""))


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[1])
    faults = []
    edges = {}
    for source in sorted(p for folder in LAYERS for p in (root / folder).rglob("*") if p.suffix in (".cpp", ".hpp")):
        path = source.relative_to(root).as_posix()
        folder = folder_of(path)
        for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
            target = folder_of(included)
            if target is None:
                continue
            if target != folder and LAYERS[target] >= LAYERS[folder]:
                faults.append(f"{path}: includes {included}, which is not below {folder}")
            if module_of(included) != module_of(path):
                edges.setdefault(module_of(path), set()).add(module_of(included))

    # A cycle among modules: depth-first search with the path kept.
    state = {}

    def visit(module, trail):
        state[module] = "open"
        for other in sorted(edges.get(module, ())):
            if state.get(other) == "open":
                cycle = trail[trail.index(other):] + [other]
                faults.append("modules include each other: " + " -> ".join(cycle))
            elif other not in state:
                visit(other, trail + [other])
        state[module] = "done"

    for module in sorted(edges):
        if module not in state:
            visit(module, [module])

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
