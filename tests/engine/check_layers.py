#!/usr/bin/env python3
"""Holds the tree to the include rules written in DEVELOPERS.md.

Each folder of engine/ is a layer. A source file may include headers of its own layer and of the
layers its arrows reach; each layer's library (engine_<folder> in engine/CMakeLists.txt) links
exactly the layers its arrow names. Besides the arrows (RULES below): the engine includes nothing
of the game, the game nothing of engine/platform, only engine/platform/desktop includes SDL, the
platform's shared files include no host folder, and render's sub-folders are included only by
render, its tests and the fuzz targets. Usage: check_layers.py REPO_ROOT"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"engine/([A-Za-z0-9_]+)/')
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# The folders whose sources the rules read, from the repository's root.
SOURCE_ROOTS = ['engine', 'Classes', 'tests', 'bench', 'tools']
HOSTS = ('desktop', 'headless', 'posix', 'web')
RENDER_PARTS = ('raster', 'tiles', 'image', 'font')


def under(path, *folders):
    return any(path == f or path.startswith(f + '/') for f in folders)


# (what DEVELOPERS.md says, does the rule hold files at `path`, is the include (bracket, name) one
# it forbids there). Paths are relative to the root, with '/'.
RULES = [
    ('the engine includes nothing of the game',
     lambda path: under(path, 'engine'),
     lambda bracket, name: bracket == '"' and not name.startswith('engine/')),
    ('the game includes nothing of engine/platform',
     lambda path: under(path, 'Classes'),
     lambda bracket, name: name.startswith('engine/platform/')),
    ('only engine/platform/desktop includes SDL',
     lambda path: not under(path, 'engine/platform/desktop'),
     lambda bracket, name: name.startswith(('SDL', 'SDL2/'))),
    ("the platform's shared files include no host folder",
     lambda path: path.startswith('engine/platform/') and path.count('/') == 2,
     lambda bracket, name: name.startswith(tuple(f'engine/platform/{h}/' for h in HOSTS))),
    ("render's sub-folders are included only by render, its tests and the fuzz targets",
     lambda path: not under(path, 'engine/render', 'tests/engine/render', 'tests/fuzz'),
     lambda bracket, name: name.startswith(tuple(f'engine/render/{p}/' for p in RENDER_PARTS))),
]


def rule_violations(path, lines):
    """(line number, rule) for each include at `path` that a rule forbids."""
    bad = []
    held = [(what, forbids) for what, holds, forbids in RULES if holds(path)]
    for number, line in enumerate(lines, 1):
        m = ANY_INCLUDE.match(line)
        if m:
            bad += [(number, what) for what, forbids in held if forbids(m.group(1), m.group(2))]
    return bad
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
    # Each rule flags its own breach and passes what it allows.
    cases = [
        ('engine/scene/Node.cpp', '#include "GameText.h"', '#include "engine/core/Log.h"'),
        ('Classes/AppDelegate.cpp', '#include "engine/platform/Host.h"',
         '#include "engine/app/Director.h"'),
        ('engine/platform/headless/HeadlessHost.cpp', '#include <SDL.h>', '#include <csignal>'),
        ('engine/platform/FrameLoop.cpp', '#include "engine/platform/web/WebHost.h"',
         '#include "engine/platform/Host.h"'),
        ('tests/game/shot_test.cpp', '#include "engine/render/raster/Coverage.h"',
         '#include "engine/render/Canvas.h"'),
    ]
    if len(cases) != len(RULES):
        raise SystemExit('check_layers.py: a rule has no case in its self-check')
    for (path, breach, allowed), (what, _, _) in zip(cases, RULES):
        if [w for _, w in rule_violations(path, [breach])] != [what] or \
                rule_violations(path, [allowed]):
            raise SystemExit(f'check_layers.py: its check of "{what}" is broken')
    if rule_violations('engine/platform/desktop/DesktopHost.cpp', ['#include <SDL.h>']) or \
            rule_violations('tests/engine/render/x.cpp', ['#include "engine/render/font/Utf8.h"']):
        raise SystemExit('check_layers.py: a rule holds where it must not')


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

    for top in SOURCE_ROOTS:
        for dirpath, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d != 'node_modules')
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp', '.mm', '.c')):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, '/')
                lines = open(path, encoding='utf-8', errors='replace').read().splitlines()
                for number, what in rule_violations(rel, lines):
                    problems.append(f'{rel}:{number}: breaks "{what}"')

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
    print(f'{len(arrows)} layers; every include and library link follows the arrows, '
          f'and the {len(RULES)} other include rules hold')
    return 0


if __name__ == '__main__':
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    sys.exit(main(sys.argv[1]))
