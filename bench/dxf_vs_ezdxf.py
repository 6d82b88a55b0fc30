#!/usr/bin/python3
"""Times reading a DXF drawing into shapes as a whole process of ours
(qv_dxf_read_to_shapes: start, read and convert as the editor opens a drawing, free
everything, return from main) against two whole processes: the least any reader does
with the drawing (qv_dxf_tokenize_plain: the same libraries started, the file read the
same way, its lines paired as group codes and values and every coordinate converted to
a number), and the peer (python3 -c 'import ezdxf; ezdxf.readfile(...)'), all pinned to
one core, on drawings of 10,000, 50,000 and 200,000 entities that ezdxf makes. The three
run in turns, and each side's figure is the median processor time (user + system of the
whole child process) of its turns: a loaded machine stretches wall time by any amount and
slows a turn of one side about as much as the next turn of another, and the median is
neither side's luckiest turn. Prints the figures (wall time for information), our peak
memory (its own VmHWM, which it prints) above that of the same program reading a
one-line drawing, and the ratios; exits 1 when ours takes more than its limit times the
plain pairs at any size (MAX_FLOOR_RATIO), is not at least 10 times faster than the peer,
or its memory passes 3 times the file's size. At 10,000 entities the start of a process
weighs most; 50,000 show the cost per entity, and 200,000 that it holds at a size whose
working memory outgrows the processor's caches and whose shapes no longer fit the model
range at a new design's unit (rows of 250 entities 1.3 mm apart: 1,040 mm high), so the
conversion fits the drawing in a second pass, as the editor does.

    /usr/bin/python3 bench/dxf_vs_ezdxf.py [path/to/qv_dxf_read_to_shapes] [turns]

turns (default 3) are taken on the larger drawings and twice as many less one on the
smallest, whose turns are short: the whole check takes about a minute of processor time
at rest and two on a busy machine, most of it the peer's and the making of the drawings. The default program is
build/checks/qv_dxf_read_to_shapes (a build with -DQV_BENCH=ON), and the plain pairs' program
is the one beside it. ezdxf is Debian's
python3-ezdxf, hence /usr/bin/python3.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

import ezdxf

SIZES = (10_000, 50_000, 200_000)
# Our reader's processor time against the plain pairs' (qv_dxf_tokenize_plain: the file
# read, its lines paired and every coordinate converted), a yardstick of the same kind run
# in the same turns, so that a machine's speed and load move both sides alike. Ours takes
# 0.9 to 1.1 times it at 10,000 entities, 0.9 to 1.25 at 50,000 and 1.05 to 1.4 at
# 200,000, where the drawing is fitted in a second pass and our process, which follows the
# peer's turn, takes fresh memory the peer has just given back: each limit keeps a fifth
# or more above the highest of those.
MAX_FLOOR_RATIO = {10_000: 1.35, 50_000: 1.5, 200_000: 1.7}
# The lead over the peer is held too, but the peer is no yardstick for a limit near our
# figure: how much faster a C++ reader is than a Python one depends on the machine, its
# load and what the peer leaves behind (20 to 53 times at 50,000 entities on machines of
# one kind), so a slowdown of ours is caught by the limits above and this one only
# says the lead is never lost.
MIN_RATIO = 10.0
MAX_MEMORY_RATIO = 3.0


def make_drawing(path, entities):
    doc = ezdxf.new('R2000')
    for i in range(8):
        doc.layers.add(f'L{i}', color=i + 1)
    msp = doc.modelspace()
    for i in range(entities):
        x = (i % 250) * 1.7
        y = (i // 250) * 1.3
        attribs = {'layer': f'L{i % 8}'}
        # A mix of a typical outline drawing: mostly lines, then circles, short
        # polylines with a bulge, arcs and ellipses.
        kind = i % 10
        if kind < 4:
            msp.add_line((x, y), (x + 1.2, y + 0.7 - 0.3 * kind), dxfattribs=attribs)
        elif kind < 6:
            msp.add_circle((x, y), 0.5, dxfattribs=attribs)
        elif kind < 8:
            pts = [(x, y, 0, 0, 0.4), (x + 0.6, y + 0.2, 0, 0, 0), (x + 1.0, y + 0.9, 0, 0, 0),
                   (x + 0.3, y + 1.1, 0, 0, 0)]
            msp.add_lwpolyline(pts, format='xyseb', close=kind == 7, dxfattribs=attribs)
        elif kind == 8:
            msp.add_arc((x, y), 0.6, 15, 200, dxfattribs=attribs)
        else:
            msp.add_ellipse((x, y), major_axis=(0.8, 0.2), ratio=0.5, dxfattribs=attribs)
    doc.saveas(path)


def run_process(command):
    """Runs a whole process; its wall time, processor time (its own resource usage,
    user + system, as wait4 gives it), peak resident KiB (which includes what this
    python had when it started the child) and what it printed."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
    out = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit(f'{command[0]} failed with status {child.returncode}')
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, out


class Turns:
    """A command's turns: the median of their wall and processor times, the largest
    peak, and our program's own peak (VmHWM, which it prints) when it printed one."""

    def __init__(self, command):
        self.command = command
        self.walls = []
        self.cpus = []
        self.peak = self.own = 0

    def run(self):
        w, c, p, out = run_process(self.command)
        self.walls.append(w)
        self.cpus.append(c)
        self.peak = max(self.peak, p)
        for line in out.splitlines():
            if line.startswith('peak resident '):
                self.own = max(self.own, int(line.split()[2]))
        return self

    @property
    def wall(self):
        return statistics.median(self.walls)

    @property
    def cpu(self):
        return statistics.median(self.cpus)


def alternate(turns, *commands):
    """Runs the commands one after the other, `turns` times over."""
    sides = [Turns(command) for command in commands]
    for _ in range(turns):
        for side in sides:
            side.run()
    return sides


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else 'build/checks/qv_dxf_read_to_shapes')
    turns = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    plain = os.path.join(os.path.dirname(program), 'qv_dxf_tokenize_plain')
    # Both sides run on one core, the lowest this script may use: it pins itself and
    # its children inherit that, so no wrapper process starts before each turn.
    os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
    ok = True
    with tempfile.TemporaryDirectory() as folder:
        tiny = os.path.join(folder, 'tiny.dxf')
        doc = ezdxf.new('R2000')
        doc.modelspace().add_line((0, 0), (1, 1))
        doc.saveas(tiny)
        baseline = Turns([program, tiny]).run().run().own
        for entities in SIZES:
            path = os.path.join(folder, f'bench{entities}.dxf')
            make_drawing(path, entities)
            size = os.path.getsize(path)
            # The smallest drawing's turns are short: more of them steady its medians.
            ours, least, peer = alternate(
                2 * turns - 1 if entities == min(SIZES) else turns, [program, path], [plain, path],
                [sys.executable, '-c', 'import ezdxf, sys; ezdxf.readfile(sys.argv[1])', path])
            floor_ratio = ours.cpu / least.cpu
            wall_ratio = peer.wall / ours.wall
            cpu_ratio = peer.cpu / ours.cpu
            growth = max(0, ours.own - baseline) * 1024
            print(f'drawing: {entities} entities, {size / 1e6:.1f} MB')
            print(f'  ezdxf whole process:  {peer.wall:.3f} s wall, {peer.cpu:.3f} s processor (medians), '
                  f'peak {peer.peak / 1024:.0f} MiB')
            print(f'  ours whole process:   {ours.wall:.3f} s wall, {ours.cpu:.3f} s processor (medians), '
                  f'peak {ours.own / 1024:.0f} MiB ({growth / 1e6:.1f} MB above reading one line, '
                  f'{growth / size:.2f} times the file)')
            print(f'  plain pairs:          {least.wall:.3f} s wall, {least.cpu:.3f} s processor (medians)')
            print(f'  ratio: {cpu_ratio:.1f}x processor ({wall_ratio:.1f}x wall); '
                  f'ours against the plain pairs: {floor_ratio:.2f} (limit {MAX_FLOOR_RATIO[entities]:.2f})')
            if floor_ratio > MAX_FLOOR_RATIO[entities]:
                print(f'  FAILED: over {MAX_FLOOR_RATIO[entities]:.2f} times the plain pairs')
                ok = False
            if cpu_ratio < MIN_RATIO:
                print(f'  FAILED: under {MIN_RATIO:.0f}x')
                ok = False
            if growth > MAX_MEMORY_RATIO * size:
                print(f'  FAILED: memory over {MAX_MEMORY_RATIO:.0f} times the file')
                ok = False
            sys.stdout.flush()
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
