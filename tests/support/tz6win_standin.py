#!/usr/bin/env python3
"""Stand-in of the ROM writer's control program "TZ6Win.exe" for the tests.

Copied into a temporary folder as TZ6Win.exe. Each run reads the command file
HFZ-6.IN beside it and keeps a copy (command-<n>.in, and all of them appended to
commands.log), copies the file of a LOAD line to loaded-<n>.bin, writes the image
of the run (if any) to the path of a SAVE line, writes the run's answer line to
HFZ-6.OUT (none when the answer is null) and exits with the run's code.

standin.json: {"runs": [{"answer": "TYPE OK x 03FFFF", "eol": "\r\n",
"exit": 0, "image": "/path/of/chip.bin"}, ...]}; run n takes entry n, the last
entry repeats.
"""
import json
import os
import shutil
import sys

here = os.path.dirname(os.path.abspath(sys.argv[0]))


def path_in(name):
    return os.path.join(here, name)


with open(path_in("standin.json"), encoding="utf-8") as f:
    runs = json.load(f)["runs"]
try:
    with open(path_in("runs.txt"), encoding="ascii") as f:
        n = int(f.read().strip() or "0")
except FileNotFoundError:
    n = 0
with open(path_in("runs.txt"), "w", encoding="ascii") as f:
    f.write(str(n + 1))
run = runs[min(n, len(runs) - 1)]

with open(path_in("HFZ-6.IN"), "rb") as f:
    commands = f.read()
with open(path_in("command-%d.in" % n), "wb") as f:
    f.write(commands)
with open(path_in("commands.log"), "ab") as f:
    f.write(commands)

for line in commands.split(b"\r\n"):
    if line.startswith(b"LOAD = "):
        source = line[len(b"LOAD = "):].decode("latin-1")
        if os.path.isfile(source):
            shutil.copyfile(source, path_in("loaded-%d.bin" % n))
    elif line.startswith(b"SAVE = ") and run.get("image"):
        target = line[len(b"SAVE = "):].rsplit(b",", 3)[0].decode("latin-1")
        shutil.copyfile(run["image"], target)

answer = run.get("answer")
if answer is not None:
    with open(path_in("HFZ-6.OUT"), "wb") as f:
        f.write(answer.encode("latin-1") + run.get("eol", "\r\n").encode("latin-1"))
sys.exit(run.get("exit", 0))
