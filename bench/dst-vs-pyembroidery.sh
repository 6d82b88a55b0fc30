#!/usr/bin/env bash
# Times reading one 100,000-stitch DST file with our reader (qv_bench) and with pyembroidery,
# both on one core, and prints the ratio. pyembroidery comes into a virtual environment
# under the build folder; without it only our figure is printed.
# Usage: bench/dst-vs-pyembroidery.sh [build folder, default build/bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/bench}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BENCH=ON >/dev/null
cmake --build "$build" --target qv_bench -j3 >/dev/null

venv="$build/pyenv"
[ -x "$venv/bin/python" ] || python3 -m venv "$venv"
"$venv/bin/python" -c "import pyembroidery" 2>/dev/null ||
    "$venv/bin/pip" install --quiet pyembroidery >/dev/null 2>&1 || true

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dst="$work/bench.dst"
# The same layout as the benchmark's own file: 3 mm rows, jump runs and colour changes.
python3 - "$dst" <<'PY'
import sys
out = bytearray(b"LA:" + b" " * 509)
for i in range(100000 - 1):
    if i % 1000 == 996:
        out += bytes((0x01, 0x00, 0x83))
    elif i % 1000 == 999:
        out += bytes((0x00, 0x00, 0xC3))
    else:
        left = (i // 100) % 2 == 1
        out += bytes((0x40 if i % 100 == 0 else 0, 0x0A if left else 0x05, 0x03))
out += bytes((0x00, 0x00, 0xF3))
open(sys.argv[1], "wb").write(out)
PY

ours_ms=$(QV_BENCH_DST="$dst" taskset -c 0 "$build/qv_bench" --benchmark_filter=BM_DstOpenDesign \
    --benchmark_format=csv 2>/dev/null | awk -F, '/BM_DstOpenDesign/ {print $3}')
echo "qv opening as a design: ${ours_ms} ms"
if ! "$venv/bin/python" -c "import pyembroidery" 2>/dev/null; then
    echo "pyembroidery is not installed (no package index reachable): no ratio"
    exit 0
fi
peer_ms=$(taskset -c 0 "$venv/bin/python" - "$dst" <<'PY'
import sys, time, pyembroidery
best = None
for _ in range(5):
    t = time.perf_counter()
    pattern = pyembroidery.read_dst(sys.argv[1])
    d = time.perf_counter() - t
    best = d if best is None else min(best, d)
print(best * 1000)
PY
)
echo "pyembroidery read_dst:  ${peer_ms} ms"
python3 -c "print('ratio: %.1f' % (float('$peer_ms') / float('$ours_ms')))"
