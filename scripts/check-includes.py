#!/usr/bin/env python3
"""Checks the include graph of the libraries: no include upward (engine -> report -> core, drawing ->
ui, tools) and no circle between units (a unit is X.h with X.cpp). Prints each fault; exit status 1
when there is one."""
import re
import sys
from pathlib import Path

# A folder may include its own headers and those of the folders of a lower rank.
RANK = {"engine": 0, "report": 1, "core": 2, "drawing": 2, "ui": 3, "tools": 3}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units(root):
    found = {}
    for folder in RANK:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".h", ".cpp"):
                found.setdefault((folder, path.stem), []).append(path)
    return found


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    all_units = units(root)
    header_of = {}
    for (folder, stem), paths in all_units.items():
        for p in paths:
            if p.suffix == ".h":
                header_of[p.name] = (folder, stem)
    faults = []
    edges = {u: set() for u in all_units}
    for unit, paths in all_units.items():
        for p in paths:
            for name in INCLUDE.findall(p.read_text(encoding="utf-8")):
                target = header_of.get(Path(name).name)
                if target is None or target == unit:
                    continue
                if target[0] != unit[0] and RANK[target[0]] >= RANK[unit[0]]:
                    faults.append(f"{p.relative_to(root)} includes {target[0]}/{name}: not a lower layer")
                edges[unit].add(target)
    # Circles: the strongly connected components of more than one unit (Tarjan's algorithm).
    index, low, stack, on_stack, counter = {}, {}, [], set(), [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in edges[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                names = ", ".join(sorted(f"{f}/{s}" for f, s in component))
                faults.append(f"include circle: {names}")

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
