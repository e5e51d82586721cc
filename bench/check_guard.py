#!/usr/bin/env python3
"""Counts the instructions the engine spends drawing a fixed set of the game's frames, under
callgrind, and compares them with the figures recorded in bench/results/callgrind_guard.txt.
The count does not depend on the machine's load, so a slower renderer shows up in review.

  python3 bench/check_guard.py [--build DIR] [--tolerance PERCENT] [--record]

Each frame is drawn by `game_vs_peer --engine-only --rounds 1 --only NAME`: once to warm up and
once more, at 960x640 and at 1920x1080; only the instructions inside the draws are counted
(callgrind --toggle-collect), and the figure is their mean per draw. Exits 1 when a frame costs
more than the recorded figure plus the tolerance (default 2 %), 2 when it cannot measure.
--record writes the figures of this build instead. The count depends on the kernels the
processor picks (AVX2 or not), which the file records."""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

FRAMES = ['E1', 'E4', 'H3', 'D5', 'challenge', 'challenge_dialog', 'result']
DRAWS_PER_RUN = 4  # warm-up and one round, at two sizes
HERE = os.path.dirname(os.path.abspath(__file__))
RESULTS = os.path.join(HERE, 'results', 'callgrind_guard.txt')


def count(exe, frame):
    with tempfile.TemporaryDirectory(prefix='hm-guard-') as tmp:
        out = os.path.join(tmp, 'callgrind.out')
        run = subprocess.run(
            ['valgrind', '--tool=callgrind', f'--callgrind-out-file={out}',
             '--toggle-collect=*drawWithEngine*', exe, '--engine-only', '--rounds', '1',
             '--only', frame],
            capture_output=True, text=True)
        found = re.search(r'Collected : (\d+)', run.stderr)
        if run.returncode != 0 or not found:
            raise RuntimeError(f'{frame}: callgrind run failed: {run.stderr[-400:]}')
        return int(found.group(1)) // DRAWS_PER_RUN


def kernels():
    flags = open('/proc/cpuinfo').read() if os.path.exists('/proc/cpuinfo') else ''
    return 'avx2' if re.search(r'\bavx2\b', flags) else 'baseline'


def read_recorded():
    recorded, variant = {}, None
    for line in open(RESULTS):
        line = line.strip()
        if line.startswith('# kernels:'):
            variant = line.split(':', 1)[1].strip()
        elif line and not line.startswith('#'):
            name, value = line.split()
            recorded[name] = int(value)
    return recorded, variant


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--build', default='build')
    parser.add_argument('--tolerance', type=float, default=2.0)
    parser.add_argument('--record', action='store_true')
    args = parser.parse_args()
    exe = os.path.join(args.build, 'game_vs_peer')
    if not os.access(exe, os.X_OK):
        print(f'no {exe}: build the default preset first')
        return 2
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            counts = dict(zip(FRAMES, pool.map(lambda f: count(exe, f), FRAMES)))
    except (RuntimeError, FileNotFoundError) as error:
        print(error)
        return 2
    if args.record:
        os.makedirs(os.path.dirname(RESULTS), exist_ok=True)
        with open(RESULTS, 'w') as out:
            out.write('# Instructions per engine draw of each frame (mean of 960x640 and '
                      '1920x1080, first and second draw), from bench/check_guard.py --record.\n')
            out.write(f'# kernels: {kernels()}\n')
            for name in FRAMES:
                out.write(f'{name} {counts[name]}\n')
        print(f'recorded {RESULTS}')
        return 0
    recorded, variant = read_recorded()
    if variant and variant != kernels():
        print(f'note: recorded with {variant} kernels, this processor runs {kernels()}')
    worse = False
    for name in FRAMES:
        was = recorded.get(name)
        now = counts[name]
        if was is None:
            print(f'{name:18} {now:>12}  (not recorded)')
            continue
        change = 100.0 * (now - was) / was
        over = change > args.tolerance
        worse |= over
        print(f'{name:18} {now:>12}  recorded {was:>12}  {change:+6.1f} %' +
              ('  REGRESSION' if over else ''))
    return 1 if worse else 0


if __name__ == '__main__':
    sys.exit(main())
