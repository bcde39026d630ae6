#!/usr/bin/env python3
"""The layers of the sources, as the build and the includes see them.

  * No circle among the folders' includes: a folder that includes from
    another never reaches itself again through the others.
  * The loader's logic (presentation, palette, textscreen) includes only
    from its own folders and machine/machine.h, and of the C headers only
    <stddef.h> and <stdint.h>: it builds unchanged for DOS.
  * Neither the host nor the emulated PC declares `extern` state (the C
    library's `environ` aside): what they and the logic share is passed down
    as values. The real PC's start-up and the DOS tools keep theirs: they
    run alone in DOS.
  * No circle among the libraries CMake links (`cmake --graphviz` of a fresh
    configuration of the tree).

Usage: layers_test.py SOURCE_DIR WORK_DIR
"""
import os
import re
import subprocess
import sys

SOURCE_FOLDERS = ["presentation", "palette", "textscreen", "machine", "host", "dos", "tools"]
LOGIC = ["presentation", "palette", "textscreen"]
LOGIC_MAY_INCLUDE = {"machine/machine.h"}
LOGIC_C_HEADERS = {"stddef.h", "stdint.h"}
NO_EXTERN_STATE = ("host/", "machine/emulated/", "machine/machine.h")
EXTERN_ALLOWED = {"environ"}
SUFFIXES = (".cpp", ".h", ".cc", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# `extern` that declares a variable: not extern "C", not a constant, not a
# function (a parenthesis before the semicolon).
EXTERN_STATE = re.compile(r'^\s*extern\s+(?!"C")(?!const\b)(?!constexpr\b)[^(;]*;')


def sources(root, folder):
    for path, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            if name.endswith(SUFFIXES):
                full = os.path.join(path, name)
                yield os.path.relpath(full, root)


def strongly_connected(edges):
    """The groups of nodes that reach each other (Tarjan), larger than one."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]
    nodes = sorted(set(edges) | {n for targets in edges.values() for n in targets})

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for target in sorted(edges.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in nodes:
        if node not in index:
            visit(node)
    return groups


def check_includes(root, failures):
    edges = {}
    for folder in SOURCE_FOLDERS:
        for path in sources(root, folder):
            here = os.path.dirname(path)
            in_logic = path.split(os.sep)[0] in LOGIC
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                lines = text.read().splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if match:
                    kind, name = match.groups()
                    if in_logic and kind == "<" and name not in LOGIC_C_HEADERS:
                        failures.append(f"{path}:{number}: the logic includes <{name}>")
                    if kind == '"' and os.path.exists(os.path.join(root, name)):
                        there = os.path.dirname(name)
                        if in_logic and name.split("/")[0] not in LOGIC and name not in LOGIC_MAY_INCLUDE:
                            failures.append(f"{path}:{number}: the logic includes {name}")
                        if there != here:
                            edges.setdefault(here, set()).add(there)
                if (path.startswith(NO_EXTERN_STATE) and EXTERN_STATE.match(line)
                        and re.findall(r"\w+", line)[-1] not in EXTERN_ALLOWED):
                    failures.append(f"{path}:{number}: extern state: {line.strip()}")
    for group in strongly_connected(edges):
        failures.append("folders include each other in a circle: " + " -> ".join(group))
    return edges


def check_libraries(root, work, failures):
    build = os.path.join(work, "graph")
    dot = os.path.join(build, "libraries.dot")
    # A configuration of its own: the tests' build is never configured again
    # while tests run. Only the targets' links are wanted.
    done = subprocess.run(
        ["cmake", "-S", root, "-B", build, "-DANSILOADER_BENCHMARKS=OFF", "--graphviz=" + dot],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        failures.append("cmake could not configure the tree:\n" + done.stderr)
        return
    names, shapes, edges = {}, {}, {}
    node = re.compile(r'^\s*"(node\d+)" \[ label = "([^"]+)", shape = (\w+)')
    edge = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"')
    with open(dot, encoding="utf-8") as text:
        for line in text:
            found = node.match(line)
            if found:
                names[found.group(1)] = found.group(2)
                shapes[found.group(1)] = found.group(3)
                continue
            found = edge.match(line)
            if found:
                edges.setdefault(found.group(1), set()).add(found.group(2))
    libraries = {n for n, shape in shapes.items() if shape == "octagon"}
    if len(libraries) < 10:
        failures.append(f"the graph names {len(libraries)} static libraries: not the tree's graph")
    links = {n: {t for t in targets if t in libraries} for n, targets in edges.items() if n in libraries}
    for n, targets in links.items():
        if n in targets:
            failures.append(f"library {names[n]} links itself")
    for group in strongly_connected(links):
        failures.append("libraries link each other in a circle: " + ", ".join(names[n] for n in group))


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root, work = sys.argv[1], sys.argv[2]
    failures = []
    edges = check_includes(root, failures)
    if len(edges) < 10:
        failures.append(f"only {len(edges)} folders include from others: not the tree's sources")
    check_libraries(root, work, failures)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
