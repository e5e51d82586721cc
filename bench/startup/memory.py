#!/usr/bin/env python3
"""Peak heap and window memory along routes that together show every screen, in a real window
under a virtual X server. Each route is played by script from a fresh start: once under heaptrack
for the peak heap (the most the process had allocated at any moment up to the route's last
screen), once plainly for the resident set at the end and its peak (VmHWM).

  python3 bench/startup/memory.py [--sizes 960x640,1920x1080] [--out FILE]
                                  [LABEL=EXE[:ASSETS] ...]

Without builds it measures build/huemind. Needs heaptrack (scripts/deps.sh installs it)."""
import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Game, VirtualDisplay, parse_build  # noqa: E402

PALETTE = [(0.981, 0.353, 0.353), (0.283, 0.941, 0.612), (0.196, 0.773, 0.981),
           (0.981, 0.953, 0.137), (0.698, 0.333, 0.981)]


def walk(node):
    yield node
    for child in node.get('children', []):
        yield from walk(child)


def colour_tag(colour):
    for i, p in enumerate(PALETTE):
        if all(abs(a - b) < 1e-4 for a, b in zip(colour[:3], p)):
            return 120 + i
    raise RuntimeError(f'a piece of no palette colour: {colour}')


def tap_tag(game, tag, settle):
    hits = [n for n in walk(game.dump()['scene'])
            if n.get('tag') == tag and n.get('visible', True)]
    if not hits:
        raise RuntimeError(f'no node with tag {tag}')
    x, y, w, h = hits[-1]['bounds']
    game.cmd(f'tap {x + w / 2} {y + h / 2}')
    game.cmd(f'wait {settle}')


def settle_on_start(game):
    for _ in range(30):
        dump = game.dump()
        if dump['scene']['type'] == 'StartScene' and not dump['transitioning']:
            return
        game.cmd('wait 0.5')
    raise RuntimeError('the start menu never settled')


def paint_figure(game, share=1.0):
    figure = [n for n in walk(game.dump()['scene'])
              if n.get('name') == 'CONTROLLER_NAME_SHAPECONTAINER'][0]
    pieces = [c for c in figure['children'] if c.get('type') == 'ShapeSprite']
    for piece in pieces[:max(1, round(len(pieces) * share))]:
        tap_tag(game, colour_tag(piece['oriColor']), 0)
        game.cmd('tap {} {}'.format(*piece['tapPoint']))


def route_start(game):
    pass


def route_help(game):
    tap_tag(game, 161, 0.8)  # the memory game's menu
    tap_tag(game, 4, 0.8)    # its help pages


def route_memory_round(game):
    tap_tag(game, 161, 0.8)
    tap_tag(game, 3, 0.8)    # memorise
    figure = [n for n in walk(game.dump()['scene'])
              if n.get('name') == 'CONTROLLER_NAME_SHAPECONTAINER'][0]
    first = [c for c in figure['children'] if c.get('type') == 'ShapeSprite'][0]
    game.cmd('tap {} {}'.format(*first['tapPoint']))
    game.cmd('wait 0.1')
    paint_figure(game, 0.5)  # fill
    tap_tag(game, 100, 0.8)  # result


def route_challenge(game):
    tap_tag(game, 160, 0.3)
    game.cmd('wait 4.1')     # countdown, then the challenge
    tap_tag(game, 103, 0.7)  # the prompt
    tap_tag(game, 135, 0.5)
    paint_figure(game)
    game.cmd('wait 0.7')     # success
    tap_tag(game, 131, 0.2)
    game.cmd('wait 3.0')     # failure
    tap_tag(game, 133, 0.8)  # settings


ROUTES = {'start': route_start, 'help': route_help, 'memory-round': route_memory_round,
          'challenge': route_challenge}


def play(build, display, size, route, prefix=()):
    label, exe, assets = build
    game = Game(exe, display, size, assets, scripted=True, prefix=prefix)
    try:
        settle_on_start(game)
        ROUTES[route](game)
        game.dump()  # every command before it has run
        rss = None if prefix else (game.rss_mb(), game.rss_mb('VmHWM'))
    finally:
        game.close()
    return rss


def peak_heap_mb(build, display, size, route):
    with tempfile.TemporaryDirectory(prefix='hm-heap-') as tmp:
        out = os.path.join(tmp, 'heap')
        play(build, display, size, route, prefix=('heaptrack', '-o', out))
        data = [f for f in os.listdir(tmp) if f.startswith('heap')][0]
        text = subprocess.run(['heaptrack_print', '-p', '0', '-a', '0', '-T', '0', '-t', '0',
                               '-l', '0', os.path.join(tmp, data)],
                              capture_output=True, text=True, check=True).stdout
    found = re.search(r'peak heap memory consumption: ([\d.]+)([KMG]?)', text)
    value, unit = float(found.group(1)), found.group(2)
    return value * {'K': 1 / 1024, 'M': 1, 'G': 1024, '': 1 / 2 ** 20}[unit]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('builds', nargs='*', help='LABEL=EXE[:ASSETS]')
    parser.add_argument('--sizes', default='960x640,1920x1080')
    parser.add_argument('--out', help='also write the table to this file')
    args = parser.parse_args()
    builds = [parse_build(b) for b in args.builds] or [('build', os.path.abspath('build/huemind'),
                                                        None)]
    lines = ['# peak heap (heaptrack) and resident set at the end / its peak, MiB']
    lines.append(f'{"build":<10} {"size":<10} {"route":<13} {"heap":>6} {"rss":>6} {"hwm":>6}')
    with VirtualDisplay() as display:
        for size in args.sizes.split(','):
            for route in ROUTES:
                for build in builds:
                    heap = peak_heap_mb(build, display.name, size, route)
                    rss, hwm = play(build, display.name, size, route)
                    lines.append(f'{build[0]:<10} {size:<10} {route:<13} {heap:6.1f} '
                                 f'{rss:6.1f} {hwm:6.1f}')
                    print(lines[-1], flush=True)
    text = '\n'.join(lines) + '\n'
    if args.out:
        with open(args.out, 'w') as out:
            out.write(text)


if __name__ == '__main__':
    main()
