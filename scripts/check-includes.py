#!/usr/bin/env python3
"""Checks the floors of the core: the engine (predict/) includes only its own
files, the platform-free helpers and the standard library; no folder of the
core includes one that includes it back, through any path; no file is in an
include circle; and every folder includes only the floors below it and the
platform seam. Prints each fault and ends with "include check: P of T
passed"; the exit status is 0 only when nothing is wrong.

    scripts/check-includes.py [--root DIR] [--engine]

--engine runs the first check alone.
"""

import argparse
import os
import re
import sys

CORE = ["app", "surface", "input", "predict", "clipboard", "shortcuts", "emoji", "platform", "base"]
# What the engine may include besides its own files and the standard library.
ENGINE_MAY_INCLUDE = ["base"]
# The floors, top to bottom: a folder includes its own files and the floors
# below it; the folders of one floor know nothing of each other.
FLOORS = [["app"], ["input"], ["surface"], ["clipboard", "shortcuts", "emoji"], ["predict"], ["base"]]
# The seam: every floor above the engine may include it; it includes no floor.
SEAM = "platform"
SEAMLESS = ["predict", "base"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    return path.split("/", 1)[0]


def read_includes(root):
    """{file: [included project files]} for every .h/.cpp of the core, with
    platform/win32/ (the backend) left out: it sits below nothing."""
    graph = {}
    for top in CORE:
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for dirpath, _, files in os.walk(base):
            rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
            if rel_dir.startswith("platform/win32"):
                continue
            for f in files:
                if not f.endswith((".h", ".cpp")):
                    continue
                rel = rel_dir + "/" + f
                with open(os.path.join(root, rel), encoding="utf-8") as fh:
                    text = fh.read()
                graph[rel] = [i for i in INCLUDE.findall(text) if folder_of(i) in CORE]
    return graph


def cycles(graph):
    """Strongly connected components with more than one node (Tarjan)."""
    index, low, on, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in graph.get(v, ()):
            if w not in graph:
                continue
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    ap.add_argument("--engine", action="store_true", help="only the engine's own check")
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    files = read_includes(root)
    checks = 0
    faults = []

    # 1. The engine reaches nothing above it.
    checks += 1
    for f, incs in sorted(files.items()):
        if folder_of(f) != "predict":
            continue
        for i in incs:
            if folder_of(i) not in ["predict"] + ENGINE_MAY_INCLUDE:
                faults.append("the engine includes another folder: %s -> %s" % (f, i))
    engine_ok = not faults
    if args.engine:
        for f in faults:
            print("include check: " + f)
        print("include check: %d of 1 passed" % int(engine_ok))
        return 0 if engine_ok else 1

    # 2. No cycle between folders.
    checks += 1
    folders = {}
    for f, incs in files.items():
        for i in incs:
            a, b = folder_of(f), folder_of(i)
            if a != b:
                folders.setdefault(a, set()).add(b)
                folders.setdefault(b, set())
    folder_cycles = cycles({k: sorted(v) for k, v in folders.items()})
    for c in folder_cycles:
        faults.append("folders include each other: " + " <-> ".join(c))

    # 3. No include circle among files, a header and its source counted as one.
    checks += 1
    modules = {}
    for f, incs in files.items():
        m = os.path.splitext(f)[0]
        modules.setdefault(m, set()).update(os.path.splitext(i)[0] for i in incs if os.path.splitext(i)[0] != m)
    file_cycles = cycles({k: sorted(v) for k, v in modules.items()})
    for c in file_cycles:
        faults.append("files include each other: " + ", ".join(c))

    # 4. Every include runs down the floors, or to the seam.
    checks += 1
    floor = {d: n for n, ds in enumerate(FLOORS) for d in ds}
    downward = []
    for f, incs in sorted(files.items()):
        a = folder_of(f)
        for i in incs:
            b = folder_of(i)
            if a == b:
                continue
            if b == SEAM:
                ok = a not in SEAMLESS
            elif a == SEAM:
                ok = False
            else:
                ok = a in floor and b in floor and floor[b] > floor[a]
            if not ok:
                downward.append("an include runs up or across the floors: %s -> %s" % (f, i))
    faults += downward

    for f in faults:
        print("include check: " + f)
    passed = sum([engine_ok, not folder_cycles, not file_cycles, not downward])
    print("include check: %d of %d passed" % (passed, checks))
    return 0 if passed == checks else 1


if __name__ == "__main__":
    sys.exit(main())
