#!/usr/bin/env python3
"""Fails when the link graph of the project's libraries has a cycle.

Reads the graph the build writes (one line per library: "target: dep dep")
and prints every cycle it finds as "cycle: a -> b -> a".

With --archives (one line per library: "target: archive file") it also reads
the symbols of the built archives and fails when a library needs a symbol
that only a library it does not reach through the graph defines, printing
"hidden dependency: a needs <symbol> of b".
"""
import argparse
import subprocess
import sys


def read_graph(path):
    graph = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip():
                continue
            target, _, deps = line.partition(":")
            graph[target.strip()] = deps.split()
    return graph


def find_cycles(graph):
    """One cycle per back edge met in a depth-first walk, in graph order."""
    cycles = []
    state = {}  # absent: not seen, 1: on the current path, 2: done
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for dep in graph.get(node, []):
            if state.get(dep) == 1:
                cycles.append(path[path.index(dep):] + [dep])
            elif dep not in state:
                visit(dep)
        path.pop()
        state[node] = 2

    for node in graph:
        if node not in state:
            visit(node)
    return cycles


def reachable(graph, start):
    seen = set()
    todo = [start]
    while todo:
        node = todo.pop()
        if node in seen:
            continue
        seen.add(node)
        todo.extend(graph.get(node, []))
    return seen


def archive_symbols(nm, archive):
    """The symbols an archive defines outright and the ones it needs."""
    out = subprocess.run([nm, "--format=posix", archive], check=True,
                         capture_output=True, text=True).stdout
    defined, needed = set(), set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 2 or line.endswith(":"):
            continue
        name, kind = fields[0], fields[1]
        if kind == "U":
            needed.add(name)
        elif kind in "TDBR":
            defined.add(name)
    return defined, needed - defined


def hidden_dependencies(graph, archives, nm):
    symbols = {lib: archive_symbols(nm, path) for lib, path in archives.items()}
    owners = {}
    for lib, (defined, _) in symbols.items():
        for name in defined:
            owners.setdefault(name, set()).add(lib)
    found = []
    for lib, (_, needed) in symbols.items():
        below = reachable(graph, lib)
        for name in sorted(needed):
            libs = owners.get(name)
            if libs and not libs & below:
                found.append((lib, name, sorted(libs)[0]))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("graph")
    parser.add_argument("--archives")
    parser.add_argument("--nm", default="nm")
    args = parser.parse_args()
    graph = read_graph(args.graph)
    cycles = find_cycles(graph)
    for cycle in cycles:
        print("cycle: " + " -> ".join(cycle))
    if cycles:
        return 1
    if args.archives:
        archives = {}
        with open(args.archives, encoding="utf-8") as f:
            for line in f:
                target, _, path = line.partition(":")
                if path.strip():
                    archives[target.strip()] = path.strip()
        hidden = hidden_dependencies(graph, archives, args.nm)
        for lib, name, owner in hidden:
            print(f"hidden dependency: {lib} needs {name} of {owner}")
        if hidden:
            return 1
        print(f"{len(archives)} archives, every symbol from a library below")
        return 0
    print(f"{len(graph)} libraries, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
