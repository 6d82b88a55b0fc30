#!/usr/bin/env python3
"""Times reading a 50,000-entity DXF drawing into shapes (qv_bench's
BM_DxfReadToShapes) against ezdxf.readfile on the same file, both on one core,
and prints the ratio.

    python3 bench/dxf_vs_ezdxf.py [path/to/qv_bench]

The default program is build/release/qv_bench (tools/run.sh builds it).
"""
import json
import math
import os
import subprocess
import sys
import tempfile
import time

import ezdxf

ENTITIES = 50_000


def make_drawing(path):
    doc = ezdxf.new('R2000')
    for i in range(8):
        doc.layers.add(f'L{i}', color=i + 1)
    msp = doc.modelspace()
    for i in range(ENTITIES):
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
            pts = [(x, y, 0, 0, 0.4), (x + 0.6, y + 0.2, 0, 0, 0), (x + 1.0, y + 0.9, 0, 0, 0), (x + 0.3, y + 1.1, 0, 0, 0)]
            msp.add_lwpolyline(pts, format='xyseb', close=kind == 7, dxfattribs=attribs)
        elif kind == 8:
            msp.add_arc((x, y), 0.6, 15, 200, dxfattribs=attribs)
        else:
            msp.add_ellipse((x, y), major_axis=(0.8, 0.2), ratio=0.5, dxfattribs=attribs)
    doc.saveas(path)


def best_of(runs, action):
    best = math.inf
    for _ in range(runs):
        start = time.perf_counter()
        action()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else 'build/release/qv_bench'
    os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
    core = str(min(os.sched_getaffinity(0)))
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'bench.dxf')
        make_drawing(path)
        size = os.path.getsize(path)
        ezdxf_seconds = best_of(3, lambda: ezdxf.readfile(path))
        env = dict(os.environ, QV_DXF_BENCH_FILE=path, QT_QPA_PLATFORM='offscreen')
        out = subprocess.run(['taskset', '-c', core, program, '--benchmark_filter=BM_DxfReadToShapes',
                              '--benchmark_format=json', '--benchmark_repetitions=3'],
                             env=env, check=True, capture_output=True, text=True).stdout
        runs = [b for b in json.loads(out)['benchmarks'] if b.get('run_type') == 'iteration']
        ours = min(b['real_time'] for b in runs) / 1000.0  # milliseconds
    print(f'drawing: {ENTITIES} entities, {size / 1e6:.1f} MB')
    print(f'ezdxf.readfile: {ezdxf_seconds:.3f} s')
    print(f'CDXF read into shapes: {ours:.3f} s')
    print(f'ratio: {ezdxf_seconds / ours:.1f}x')


if __name__ == '__main__':
    main()
