#!/usr/bin/env bash
# Builds the programs (the editor, the navigator, their shared libraries and the machine
# parameter files: the qv_programs target, no tests and no benchmarks) and starts the
# editor; design files named on the command line are opened, each in its own window:
#   bash tools/run.sh [design.emb ...]
set -euo pipefail
cd "$(dirname "$0")/.."
# The editor is a desktop program: without a display Qt would abort after the build.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "tools/run.sh: QV518K needs a desktop session (X11 or Wayland), but neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
    exit 1
fi
bash tools/deps.sh
# A unity build, said here so that a folder configured otherwise before takes it again.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_UNITY=ON
cmake --build build/release --target qv_programs -j"$(nproc)"
# Paths are taken as given by the caller, relative to the folder the command ran in.
args=()
for f in "$@"; do
    case "$f" in
        /*) args+=("$f") ;;
        *) args+=("$OLDPWD/$f") ;;
    esac
done
exec build/release/QV518K "${args[@]+"${args[@]}"}"
