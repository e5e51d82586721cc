"""What the start-up and memory measurements share: a virtual X server of their own, and the game
in a real window on it, read through its trace lines, its dumps and /proc."""
import json
import os
import select
import signal
import subprocess
import tempfile
import time


class VirtualDisplay:
    """An Xvfb of our own, large enough for a 1920 x 1080 window; gone when closed."""

    def __init__(self, size='2560x1600x24'):
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write), '-screen', '0', size, '-nolisten', 'tcp',
             '-noreset'],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b''
        deadline = time.monotonic() + 20
        while not number.endswith(b'\n') and time.monotonic() < deadline:
            ready, _, _ = select.select([read], [], [], 1)
            if ready:
                chunk = os.read(read, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read)
        if not number.strip():
            self.close()
            raise RuntimeError('Xvfb did not start (is the xvfb package installed?)')
        self.name = ':' + number.decode().strip()

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def rss_mb(pid, field='VmRSS'):
    """The process's resident set (or its peak, with field='VmHWM') in MB."""
    with open(f'/proc/{pid}/status') as status:
        for line in status:
            if line.startswith(field + ':'):
                return int(line.split()[1]) / 1024
    raise RuntimeError(f'no {field} for process {pid}')


class Game:
    """The game in a window on `display`, with a fresh store. `scripted` feeds commands on
    standard input; otherwise the run is the player's: real time and the real loader thread.
    `prefix` runs it under another program (heaptrack)."""

    def __init__(self, exe, display, size, assets=None, scripted=False, prefix=()):
        self.tmp = tempfile.TemporaryDirectory(prefix='hm-bench-')
        args = [*prefix, exe, '--size', size, '--store', os.path.join(self.tmp.name, 'store')]
        if assets:
            args += ['--assets', assets]
        if scripted:
            args += ['--script', '-']
        env = dict(os.environ, DISPLAY=display, HUEMIND_TRACE_STARTUP='1')
        self.started = time.monotonic()
        self.proc = subprocess.Popen(
            args, env=env, text=True, bufsize=1, stderr=subprocess.PIPE,
            stdin=subprocess.PIPE if scripted else subprocess.DEVNULL,
            stdout=subprocess.PIPE if scripted else subprocess.DEVNULL)
        self.trace = {}

    def wait_for_trace(self, milestone, timeout=30):
        """Seconds from starting the process to the trace line that begins with `milestone`."""
        deadline = time.monotonic() + timeout
        while milestone not in self.trace:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stderr], [], [], left)[0]:
                raise RuntimeError(f'no "{milestone}" trace line within {timeout} s')
            line = self.proc.stderr.readline()
            if not line:
                raise RuntimeError(f'the game ended before "{milestone}" (exit {self.proc.wait()})')
            if line.startswith('trace: '):
                name, clock = line[len('trace: '):].rsplit(' ', 1)
                self.trace.setdefault(name, float(clock) - self.started)
        return self.trace[milestone]

    def cmd(self, line):
        self.proc.stdin.write(line + '\n')
        self.proc.stdin.flush()

    def dump(self):
        self.cmd('dump')
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError('the game ended before answering dump')
            if line.startswith('{'):
                return json.loads(line)

    def rss_mb(self, field='VmRSS'):
        return rss_mb(self.proc.pid, field)

    def close(self):
        if self.proc.poll() is None:
            if self.proc.stdin:
                try:
                    self.cmd('quit')
                    self.proc.stdin.close()
                except BrokenPipeError:
                    pass
            else:
                self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc.stderr.close()
        if self.proc.stdout:
            self.proc.stdout.close()
        self.tmp.cleanup()


def median(values):
    ordered = sorted(values)
    mid = len(ordered) // 2
    return ordered[mid] if len(ordered) % 2 else (ordered[mid - 1] + ordered[mid]) / 2


def parse_build(text, default_assets=None):
    """LABEL=EXE or LABEL=EXE:ASSETS."""
    label, _, rest = text.partition('=')
    if not rest:
        raise SystemExit(f'a build is LABEL=EXE[:ASSETS], not "{text}"')
    exe, _, assets = rest.partition(':')
    return label, os.path.abspath(exe), os.path.abspath(assets) if assets else default_assets
