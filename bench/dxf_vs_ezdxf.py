#!/usr/bin/python3
"""Times reading a DXF drawing into shapes (as the editor opens it: the file, its
entities, the conversion of every layer in millimetres with scale fitting) against the
peer ezdxf, on drawings of 10,000, 50,000 and 200,000 entities that ezdxf makes: a whole
process of python3 -c 'import ezdxf; ezdxf.readfile(...)' against a whole process of
ours (start, read, free, exit: qv_dxf_read_to_shapes), pinned to one core, in turns,
each pair's ratio of processor time (user + system of the whole child) taken and their
median held to at least MIN_RATIO; our process prints its own peak memory (VmHWM),
held within MAX_MEMORY_RATIO times the file's size above that of the same program
reading a one-line drawing.

Prints every ratio, its median and range, and the figures; exits 1 when a figure
fails. At 200,000 entities the working memory outgrows the processor's caches and the
shapes no longer fit the model range at a new design's unit (rows of 250 entities 1.3 mm
apart: 1,040 mm high), so the conversion fits the drawing in a second pass, as the
editor does. The reader's own cost is counted (bench/count/DxfReadCount.cpp).

    /usr/bin/python3 bench/dxf_vs_ezdxf.py [path/to/qv_dxf_read_to_shapes] [peer turns]

The peer takes (default 3) turns at 10,000 entities and one at the larger sizes, where
one of its turns takes seconds. The default program is
build/checks/qv_dxf_read_to_shapes (a build with -DQV_BENCH=ON). ezdxf is Debian's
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
# Turns of the peer at each size (the command line's figure replaces the first):
# each of its turns at the larger sizes takes seconds.
PEER_TURNS = {10_000: 3, 50_000: 1, 200_000: 1}
# A floor: how much faster a C++ reader is than a Python one depends on the machine, its
# load and what the peer leaves behind (16 to 34 times here, 20 to 53 at 50,000 entities
# on machines of one kind, and at least 10 everywhere it was held to that), so no limit
# near the figure holds everywhere; this one, half the least figure known, says the lead
# is never lost.
MIN_RATIO = 5.0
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


def paired_with_peer(turns, ours, peer):
    """Whole processes of ours and of the peer in turns: each pair's ratio of processor
    time (peer to ours), the largest of our own peaks (VmHWM, which it prints), and each
    side's processor times."""
    ratios, own, ours_cpu, peer_cpu = [], 0, [], []
    for turn in range(turns):
        # Each pair in the other order from the last.
        first, second = (ours, peer) if turn % 2 == 0 else (peer, ours)
        results = {id(first): run_process(first), id(second): run_process(second)}
        _, our_cpu, _, out = results[id(ours)]
        _, their_cpu, _, _ = results[id(peer)]
        for line in out.splitlines():
            if line.startswith('peak resident '):
                own = max(own, int(line.split()[2]))
        ratios.append(their_cpu / max(our_cpu, 1e-6))
        ours_cpu.append(our_cpu)
        peer_cpu.append(their_cpu)
    return ratios, own, ours_cpu, peer_cpu


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else 'build/checks/qv_dxf_read_to_shapes')
    if len(sys.argv) > 2:
        PEER_TURNS[min(SIZES)] = int(sys.argv[2])
    # Every process runs on one core, the lowest this script may use: it pins itself and
    # its children inherit that, so no wrapper process starts before each turn.
    os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
    ok = True
    with tempfile.TemporaryDirectory() as folder:
        tiny = os.path.join(folder, 'tiny.dxf')
        doc = ezdxf.new('R2000')
        doc.modelspace().add_line((0, 0), (1, 1))
        doc.saveas(tiny)
        baseline = max(int(line.split()[2]) for line in run_process([program, tiny])[3].splitlines()
                       if line.startswith('peak resident '))
        for entities in SIZES:
            path = os.path.join(folder, f'bench{entities}.dxf')
            make_drawing(path, entities)
            size = os.path.getsize(path)
            leads, own, ours_cpu, peer_cpu = paired_with_peer(
                PEER_TURNS[entities], [program, path],
                [sys.executable, '-c', 'import ezdxf, sys; ezdxf.readfile(sys.argv[1])', path])
            lead = statistics.median(leads)
            growth = max(0, own - baseline) * 1024
            print(f'drawing: {entities} entities, {size / 1e6:.1f} MB')
            print(f'  whole processes: ezdxf {statistics.median(peer_cpu):.3f} s, ours {statistics.median(ours_cpu):.3f} s '
                  f'processor (medians); ezdxf against ours: ' + ' '.join(f'{r:.1f}' for r in leads) +
                  f', median {lead:.1f} (at least {MIN_RATIO:.0f}, a floor)')
            print(f'  our peak {own / 1024:.0f} MiB ({growth / 1e6:.1f} MB above reading one line, '
                  f'{growth / size:.2f} times the file; at most {MAX_MEMORY_RATIO:.0f})')
            if lead < MIN_RATIO:
                print(f'  FAILED: under {MIN_RATIO:.0f}x')
                ok = False
            if growth > MAX_MEMORY_RATIO * size:
                print(f'  FAILED: memory over {MAX_MEMORY_RATIO:.0f} times the file')
                ok = False
            sys.stdout.flush()
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
