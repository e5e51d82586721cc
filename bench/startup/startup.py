#!/usr/bin/env python3
"""Start-up of the desktop window under a virtual X server: exec -> first frame presented, and
exec -> the start menu accepting touches (the loading scene done and the wipe into the menu
over), with the window's resident memory at that moment. Builds and sizes are interleaved run by
run, so a busy machine slows them alike; the figures are medians.

  python3 bench/startup/startup.py [--runs 9] [--sizes 960x640,1920x1080] [--out FILE]
                                   [LABEL=EXE[:ASSETS] ...]

Without builds it measures build/huemind. The game says when it reaches each point through its
HUEMIND_TRACE_STARTUP lines (engine/platform/StartupTrace.h), which change nothing else."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Game, VirtualDisplay, median, parse_build  # noqa: E402

READY = 'settled StartScene'


def measure(build, display, size):
    label, exe, assets = build
    game = Game(exe, display, size, assets)
    try:
        ready = game.wait_for_trace(READY)
        rss = game.rss_mb()
        return {'main': game.trace['main'], 'host-open': game.trace['host-open'],
                'launched': game.trace['launched'], 'first-frame': game.trace['first-frame'],
                'ready': ready, 'rss': rss}
    finally:
        game.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('builds', nargs='*', help='LABEL=EXE[:ASSETS]')
    parser.add_argument('--runs', type=int, default=9)
    parser.add_argument('--sizes', default='960x640,1920x1080')
    parser.add_argument('--out', help='also write the table to this file')
    args = parser.parse_args()
    builds = [parse_build(b) for b in args.builds] or [('build', os.path.abspath('build/huemind'),
                                                        None)]
    sizes = args.sizes.split(',')
    results = {(b[0], s): [] for b in builds for s in sizes}
    with VirtualDisplay() as display:
        for build in builds:  # one run each first, unmeasured: the page cache warms alike
            measure(build, display.name, sizes[0])
        for _ in range(args.runs):
            for size in sizes:
                for build in builds:
                    results[(build[0], size)].append(measure(build, display.name, size))
    lines = [f'# medians of {args.runs} interleaved runs; ms from exec, RSS in MB at the ready point']
    lines.append(f'{"build":<10} {"size":<10} {"main":>6} {"host-open":>10} {"launched":>9} '
                 f'{"first-frame":>12} {"ready":>7} {"rss":>6}')
    for (label, size), runs in results.items():
        def med(key, scale=1000.0):
            return median([r[key] for r in runs]) * scale
        lines.append(f'{label:<10} {size:<10} {med("main"):6.1f} {med("host-open"):10.1f} '
                     f'{med("launched"):9.1f} {med("first-frame"):12.1f} {med("ready"):7.1f} '
                     f'{med("rss", 1.0):6.1f}')
    text = '\n'.join(lines) + '\n'
    sys.stdout.write(text)
    if args.out:
        with open(args.out, 'w') as out:
            out.write(text)


if __name__ == '__main__':
    main()
