#!/usr/bin/env python3
"""Fails when the link graph of the project's libraries has a cycle.

Reads the graph the build writes (one line per library: "target: dep dep")
and prints every cycle it finds as "cycle: a -> b -> a".
"""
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


def main():
    if len(sys.argv) != 2:
        print("usage: check_library_graph.py <graph file>", file=sys.stderr)
        return 2
    graph = read_graph(sys.argv[1])
    cycles = find_cycles(graph)
    for cycle in cycles:
        print("cycle: " + " -> ".join(cycle))
    if cycles:
        return 1
    print(f"{len(graph)} libraries, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
