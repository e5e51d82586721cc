#!/usr/bin/env python3
"""Holds the engine to the layer arrows written in DEVELOPERS.md.

Each folder of engine/ is a layer. A source file may include headers of its own layer and of the
layers its arrows reach; each layer's library (engine_<folder> in engine/CMakeLists.txt) links
exactly the layers its arrow names. Usage: check_layers.py REPO_ROOT"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"engine/([A-Za-z0-9_]+)/')
LAYER_LIB = re.compile(r'^\s*engine_layer\(\s*(\w+)((?:\s+[^)]*)?)\)', re.M)


def read_arrows(developers_md):
    """The ```layers block: one 'name -> dependency ...' line per layer."""
    text = open(developers_md, encoding='utf-8').read()
    block = re.search(r'^```layers\n(.*?)^```', text, re.M | re.S)
    if not block:
        raise SystemExit(f'{developers_md}: no ```layers block with the arrows')
    arrows = {}
    for line in block.group(1).splitlines():
        if not line.strip():
            continue
        name, sep, deps = line.partition('->')
        if not sep:
            raise SystemExit(f'{developers_md}: not an arrow: {line!r}')
        arrows[name.strip()] = deps.split()
    for name, deps in arrows.items():
        for dep in deps:
            if dep not in arrows:
                raise SystemExit(f'{developers_md}: {name} -> {dep}, but {dep} has no arrow')
    return arrows


def reachable(arrows):
    """Every layer each layer may include, itself included; fails on a cycle."""
    reach = {}

    def visit(name, path):
        if name in path:
            raise SystemExit('the arrows form a cycle: ' + ' -> '.join(path + [name]))
        if name not in reach:
            found = {name}
            for dep in arrows[name]:
                found |= visit(dep, path + [name])
            reach[name] = found
        return reach[name]

    for name in arrows:
        visit(name, [])
    return reach


def include_violations(layer, lines, reach):
    """(line number, included layer) for each include that runs against the arrows."""
    bad = []
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if m and m.group(1) not in reach[layer]:
            bad.append((number, m.group(1)))
    return bad


def self_check():
    # A check that flags nothing looks just like a tree that breaks no rule: prove it can fail.
    reach = reachable({'low': [], 'high': ['low']})
    sample = ['#include "engine/high/A.h"', ' # include "engine/low/B.h"', '#include <vector>']
    if include_violations('low', sample, reach) != [(1, 'high')] or \
            include_violations('high', sample, reach):
        raise SystemExit('check_layers.py: its own include check is broken')


def main(root):
    self_check()
    arrows = read_arrows(os.path.join(root, 'DEVELOPERS.md'))
    reach = reachable(arrows)
    engine = os.path.join(root, 'engine')
    problems = []

    folders = sorted(d for d in os.listdir(engine) if os.path.isdir(os.path.join(engine, d)))
    for folder in folders:
        if folder not in arrows:
            problems.append(f'engine/{folder}/ has no arrow in DEVELOPERS.md')
    for folder in folders:
        if folder not in arrows:
            continue
        for dirpath, _, files in os.walk(os.path.join(engine, folder)):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.join(dirpath, name)
                lines = open(path, encoding='utf-8').read().splitlines()
                for number, used in include_violations(folder, lines, reach):
                    rel = os.path.relpath(path, root)
                    problems.append(f'{rel}:{number}: {folder} includes {used}, '
                                    f'which its arrows do not reach')

    cmake = open(os.path.join(engine, 'CMakeLists.txt'), encoding='utf-8').read()
    for m in LAYER_LIB.finditer(cmake):
        name, args = m.group(1), m.group(2).split()
        linked = sorted(a[len('engine_'):] for a in args if a.startswith('engine_'))
        if name not in arrows:
            problems.append(f'engine/CMakeLists.txt: engine_{name} is a library with no arrow')
        elif linked != sorted(arrows[name]):
            problems.append(f'engine/CMakeLists.txt: engine_{name} links {linked or "nothing"}, '
                            f'its arrow names {sorted(arrows[name]) or "nothing"}')

    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f'{len(arrows)} layers; every include and library link follows the arrows')
    return 0


if __name__ == '__main__':
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    sys.exit(main(sys.argv[1]))
