#!/usr/bin/env python3
"""What a screen standing still costs the desktop window: the game's CPU time (all its threads)
and the X server's over a window of seconds, on the start menu and on screens reached from it
with a click, each under a virtual X server of its own (Xvfb, and xdotool for the clicks).

  python3 bench/startup/idle_cpu.py [--seconds 30] [--runs 3] [--size 960x640]
                                    [--screens start,settings,modes] [LABEL=EXE[:ASSETS] ...]

Without builds it measures build/huemind. Figures are CPU-seconds per minute, medians; builds
and screens interleave run by run. Where each button is comes from a dump of the same screen in
a headless scripted run of the same size (`huemind --headless --script -`)."""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Game, VirtualDisplay, median, parse_build  # noqa: E402

# The start menu's button for each screen, and the scene that is then up.
ROUTES = {'start': None, 'settings': (162, 'HuemindSettingScene'),
          'modes': (161, 'HuemindMainScene')}


def cpu_seconds(pid):
    """The process's run time so far, all its threads, from the scheduler's nanosecond counts
    (/proc's tick counts are too coarse for a few milliseconds a minute)."""
    total = 0
    for task in os.listdir(f'/proc/{pid}/task'):
        try:
            with open(f'/proc/{pid}/task/{task}/schedstat') as stat:
                total += int(stat.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total / 1e9


def find(node, match):
    found = [node] if match(node) else []
    for child in node.get('children', []):
        found += find(child, match)
    return found


def button_pixels(exe, assets, size, tag):
    """Where on the window (pixels, y down) the start menu's button `tag` is."""
    with tempfile.TemporaryDirectory(prefix='hm-bench-') as tmp:
        args = [exe, '--headless', '--script', '-', '--size', size, '--store',
                os.path.join(tmp, 'store')]
        if assets:
            args += ['--assets', assets]
        out = subprocess.run(args, input='wait 3\ndump\nquit\n', capture_output=True, text=True,
                             check=True).stdout
    state = json.loads(next(line for line in out.splitlines() if line.startswith('{')))
    x, y, w, h = [n for n in find(state['scene'], lambda n: n.get('tag') == tag and 'bounds' in n)
                  ][-1]['bounds']
    height = int(size.split('x')[1])
    scale = height / 640  # design units are 640 high
    return round((x + w / 2) * scale), round(height - (y + h / 2) * scale)


def click(display, pid, at):
    env = dict(os.environ, DISPLAY=display)
    window = subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--pid', str(pid)],
                            capture_output=True, text=True, env=env, check=True,
                            timeout=20).stdout.split()[0]
    subprocess.run(['xdotool', 'mousemove', '--window', window, str(at[0]), str(at[1]),
                    'mousedown', '1', 'sleep', '0.05', 'mouseup', '1'], env=env, check=True)


def measure(build, display, size, screen, seconds, places):
    label, exe, assets = build
    game = Game(exe, display.name, size, assets)
    try:
        game.wait_for_trace('settled StartScene')
        route = ROUTES[screen]
        if route:
            click(display.name, game.proc.pid, places[(label, route[0])])
            game.wait_for_trace('settled ' + route[1])
        time.sleep(2)  # the press animation and the wipe are over
        server0, game0 = cpu_seconds(display.proc.pid), cpu_seconds(game.proc.pid)
        time.sleep(seconds)
        server1, game1 = cpu_seconds(display.proc.pid), cpu_seconds(game.proc.pid)
        return {'game': (game1 - game0) * 60 / seconds, 'server': (server1 - server0) * 60 / seconds}
    finally:
        game.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('builds', nargs='*', help='LABEL=EXE[:ASSETS]')
    parser.add_argument('--seconds', type=float, default=30)
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--size', default='960x640')
    parser.add_argument('--screens', default='start,settings,modes')
    args = parser.parse_args()
    builds = [parse_build(b) for b in args.builds] or [('build', os.path.abspath('build/huemind'),
                                                        None)]
    screens = args.screens.split(',')
    places = {(b[0], r[0]): button_pixels(b[1], b[2], args.size, r[0])
              for b in builds for r in ROUTES.values() if r}
    results = {(b[0], s): [] for b in builds for s in screens}
    for _ in range(args.runs):
        for screen in screens:
            for build in builds:
                with VirtualDisplay() as display:
                    results[(build[0], screen)].append(
                        measure(build, display, args.size, screen, args.seconds, places))
    with open('/proc/loadavg') as loadavg:
        load = ' '.join(loadavg.read().split()[:3])
    print(f'# idle CPU at {args.size} over {args.seconds:g} s, medians of {args.runs} runs; '
          f'CPU-s per minute (budget for the game 0.02); load average {load}')
    print(f'{"build":<10} {"screen":<10} {"game":>7} {"X server":>9}  game runs')
    for (label, screen), runs in results.items():
        game = median([r['game'] for r in runs])
        server = median([r['server'] for r in runs])
        each = ' '.join(f'{r["game"]:.3f}' for r in runs)
        print(f'{label:<10} {screen:<10} {game:7.3f} {server:9.3f}  [{each}]')


if __name__ == '__main__':
    main()
