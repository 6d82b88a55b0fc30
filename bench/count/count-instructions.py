#!/usr/bin/python3
"""Runs one counted check: a program whose sections (bench/count/Count.h) are counted
under callgrind, each section's instructions divided by its units of work (needle
points, entities, bytes, ...) and held within LIMIT times the figure the program
states beside it, and at least LOWER times it; a ratio of two sections' figures
measured in the same run is held the same way. The sections and ratios each program
must print are listed in sections.txt beside this script: one missing, or one printed
that the list does not name, fails. Prints one line a section and a ratio; exits 1
when a figure leaves its bounds, a section is missing or the program fails.

    count-instructions.py [--keep FOLDER] PROGRAM [ARGUMENTS ...]

An instruction count does not move with the machine's load or the processor's speed.
What still could move it is pinned for the run:
- glibc picks its string and memory routines (memcpy, strlen, ...) and some of libm's
  by the processor's features and model, and valgrind counts a "rep movsb" copy as one
  instruction a byte: the features that choose are masked and the preferences set
  (GLIBC_TUNABLES), and the cache sizes that set the thresholds of the large copies are
  fixed, so every processor runs the same SSE2 routines;
- Qt picks SSE4 and AVX2 paths of its raster engine the same way: masked
  (QT_NO_CPU_FEATURE);
- Qt seeds its hashes at random: fixed (QT_HASH_SEED);
- the processors a process may use set how many threads the document and the stitch
  generation start: the run gets one processor (a free one of those this script may
  use), so every machine counts the same single-threaded work; and a section counts
  its own thread only (--separate-threads), so what another thread does on the side
  (freeing an old undo history) does not fall in or out of it by when it gets its turn;
- symbols are bound at start (LD_BIND_NOW), so a section's first call of a library
  function costs what every other call does;
- the program starts from no settings of its own, in a home, configuration and
  temporary folder of the run's, in the C locale.
With --keep the callgrind dumps (one a section) stay in FOLDER for callgrind_annotate;
the dumps of an earlier run there are removed first, and nothing else of FOLDER is touched
(the run's own folders are made and removed elsewhere).
"""
import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile

# A section's instructions per unit of work may pass its figure by a quarter: the
# figures are the same on every run, and half as much work again always passes that.
LIMIT = 1.25
# And may fall below it by a fifth at most: a figure left high after a speed-up would let
# a later slowdown through unseen, so a section that now costs less asks for its figure
# to be rewritten (the check reads its differences both ways).
LOWER = 0.8
# Below half its figure, a section has more likely skipped part of its work than become
# twice as fast: it says so instead of offering the broken count as the new figure.
SKIPPED = 0.5
# The dumps callgrind writes: "callgrind.out", then ".N" for a section's and "-THREAD".
DUMP_NAME = re.compile(r'callgrind\.out(\.[0-9]+)?(-[0-9]+)?')
# What each program must print: "<Name>Count: label label ..." (sections and ratios).
SECTIONS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'sections.txt')

GLIBC_FEATURES = ('AVX', 'AVX2', 'AVX512F', 'AVX512BW', 'AVX512CD', 'AVX512DQ', 'AVX512ER', 'AVX512PF',
                  'AVX512VL', 'AVX_VNNI', 'BMI1', 'BMI2', 'ERMS', 'FMA', 'FMA4', 'FSRM', 'LZCNT', 'MOVBE',
                  'POPCNT', 'RTM', 'SSE4_1', 'SSE4_2', 'SSSE3', 'XSAVE', 'XSAVEC')
# The preferences glibc derives from the processor's model, each set one way.
GLIBC_PREFERENCES = ('Fast_Unaligned_Load', 'Fast_Unaligned_Copy', 'Prefer_PMINUB_for_stringop', 'Prefer_No_AVX512',
                     '-Fast_Copy_Backward', '-Slow_BSF', '-Slow_SSE4_2', '-AVX_Fast_Unaligned_Load',
                     '-Prefer_No_VZEROUPPER', '-Prefer_ERMS', '-Prefer_FSRM', '-MathVec_Prefer_No_AVX512',
                     '-Avoid_Short_Distance_REP_MOVSB')
GLIBC_TUNABLES = ':'.join([
    'glibc.cpu.hwcaps=' + ','.join(['-' + f for f in GLIBC_FEATURES] + list(GLIBC_PREFERENCES)),
    'glibc.cpu.x86_data_cache_size=32768',
    'glibc.cpu.x86_shared_cache_size=8388608',
    'glibc.cpu.x86_non_temporal_threshold=2097152',
    'glibc.cpu.x86_rep_movsb_threshold=8192',
    'glibc.cpu.x86_rep_stosb_threshold=2048',
])
QT_FEATURES = ('sse3', 'ssse3', 'fma', 'sse4.1', 'sse4.2', 'movbe', 'popcnt', 'aes', 'avx', 'f16c',
               'rdrnd', 'bmi', 'hle', 'avx2', 'bmi2', 'rtm', 'avx512f', 'avx512dq', 'rdseed',
               'avx512ifma', 'avx512pf', 'avx512er', 'avx512cd', 'sha', 'avx512bw', 'avx512vl',
               'avx512vbmi', 'avx512vbmi2', 'gfni', 'vaes', 'avx512vnni', 'avx512bitalg',
               'avx512vpopcntdq', 'avx512fp16', 'shstk', 'rdrand')
PINNED = {
    'LC_ALL': 'C.UTF-8',
    'GLIBC_TUNABLES': GLIBC_TUNABLES,
    'QT_NO_CPU_FEATURE': ' '.join(QT_FEATURES),
    'QT_HASH_SEED': '0',
    'LD_BIND_NOW': '1',
}


def take_one_processor():
    """Pins this script (and so the program) to one of the processors it may use, one
    that no other counted run holds where there is one: the lock on its file is kept
    until this script ends."""
    allowed = sorted(os.sched_getaffinity(0))
    folder = os.path.join(tempfile.gettempdir(), 'qv-count-processors')
    os.makedirs(folder, exist_ok=True)
    start = os.getpid() % len(allowed)
    for i in range(len(allowed) + 1):
        cpu = allowed[(start + i) % len(allowed)]
        lock = open(os.path.join(folder, str(cpu)), 'a')
        try:
            # Every one held: wait for the first.
            fcntl.flock(lock, fcntl.LOCK_EX | (fcntl.LOCK_NB if i < len(allowed) else 0))
        except BlockingIOError:
            lock.close()
            continue
        os.sched_setaffinity(0, {cpu})
        return lock
    return None


def own_folders(folder):
    """The run's home, configuration, data, run-time and temporary folders, made under
    folder (a new one of the run's own)."""
    home = os.path.join(folder, 'home')
    folders = {'HOME': home, 'XDG_CONFIG_HOME': os.path.join(home, '.config'),
               'XDG_DATA_HOME': os.path.join(home, '.local', 'share'),
               'XDG_CACHE_HOME': os.path.join(home, '.cache'), 'XDG_RUNTIME_DIR': os.path.join(home, 'run'),
               'TMPDIR': os.path.join(folder, 'tmp')}
    for path in folders.values():
        os.makedirs(path, mode=0o700, exist_ok=True)
    return folders


def read_dump(path, own_prefix):
    """A callgrind dump: its label, its total instructions and those of the objects
    under own_prefix (this build's programs and libraries)."""
    label, total, own = None, None, 0
    positions, obj, skip_next = 1, '', False
    with open(path, encoding='utf-8', errors='replace') as dump:
        for line in dump:
            line = line.rstrip('\n')
            if line.startswith('desc: Trigger: Client Request: '):
                label = line[len('desc: Trigger: Client Request: '):]
            elif line.startswith('positions:'):
                positions = len(line.split()) - 1
            elif line.startswith('totals:') or (line.startswith('summary:') and total is None):
                total = int(line.split()[1])
            elif line.startswith('ob='):
                obj = line[3:]
            elif line.startswith('calls='):
                skip_next = True  # the next cost line is the call's, counted in its own object
            elif line[:1].isdigit() or line[:1] in '+-*':
                if skip_next:
                    skip_next = False
                    continue
                fields = line.split()
                if obj.startswith(own_prefix) and len(fields) > positions:
                    own += int(fields[positions])
    return label, total, own


def expected_labels(program):
    """The labels (sections and ratios) sections.txt lists for the program (qv_<Name>Count),
    or None when it lists none."""
    name = os.path.basename(program)
    if name.startswith('qv_'):
        name = name[3:]
    with open(SECTIONS_FILE, encoding='utf-8') as listing:
        for line in listing:
            line = line.split('#', 1)[0].strip()
            if not line or ':' not in line:
                continue
            key, labels = line.split(':', 1)
            if key.strip() == name:
                return labels.split()
    return None


def verdict_of(value, figure, fmt):
    """'ok', or 'FAILED' with the reason: above LIMIT times the figure, below SKIPPED times
    it (work left undone), or below LOWER times it (a figure to rewrite)."""
    if value > LIMIT * figure:
        return 'FAILED'
    if value < SKIPPED * figure:
        return (f'FAILED: below {SKIPPED} of its figure; the work may not have been done (a part of it '
                f'skipped or returning early): find what is missing before rewriting the figure')
    if value < LOWER * figure:
        return (f'FAILED: below {LOWER} of its figure; the work costs less now, rewrite its figure as '
                f'{fmt(value)} (beside the section in the program)')
    return 'ok'


def plural(unit):
    if unit.endswith('y'):
        return unit[:-1] + 'ies'
    return unit + ('es' if unit.endswith(('s', 'x', 'ch', 'sh')) else 's')


def main():
    args = sys.argv[1:]
    keep = None
    if len(args) > 1 and args[0] == '--keep':
        keep, args = args[1], args[2:]
    if not args:
        print(__doc__)
        return 2
    if shutil.which('valgrind') is None:
        print('valgrind is not installed (tools/deps.sh)')
        return 1
    program = os.path.abspath(args[0])
    own_prefix = os.path.dirname(program) + os.sep
    expected = expected_labels(program)
    if expected is None:
        print(f'{os.path.basename(program)}: no sections listed for it in {SECTIONS_FILE}')
        return 1
    if keep:
        os.makedirs(keep, exist_ok=True)
        # A folder used before holds the dumps of that run, which would read as sections
        # counted twice: those alone are removed. Anything else of a dump's name (a folder,
        # a link) is the user's: it is left, and the run refused, since callgrind would
        # write through the link or fail to write.
        for name in os.listdir(keep):
            path = os.path.join(keep, name)
            if not DUMP_NAME.fullmatch(name):
                continue
            if os.path.isfile(path) and not os.path.islink(path):
                os.remove(path)
            else:
                print(f'{path} is not a regular file: the dumps cannot be written there')
                return 1
    lock = take_one_processor()
    # The run's home and temporary folders are its own, apart from a kept folder, which may
    # hold anything else of the user's.
    work = tempfile.mkdtemp(prefix='qv-count-')
    folder = keep or work
    try:
        out_file = os.path.join(folder, 'callgrind.out')
        env = dict(os.environ, **PINNED, **own_folders(work))
        run = subprocess.run(['valgrind', '-q', '--tool=callgrind', '--instr-atstart=no', '--separate-threads=yes',
                              '--dump-instr=no', '--compress-strings=no', '--compress-pos=no',
                              '--callgrind-out-file=' + out_file,
                              program] + args[1:], env=env, stdout=subprocess.PIPE, text=True)
        ok = True
        sections, ratios = {}, []
        for line in run.stdout.splitlines():
            fields = line.split('\t')
            if fields[0] == 'count-section' and len(fields) == 7:
                sections[fields[1]] = {'units': float(fields[2]), 'unit': fields[3], 'figure': float(fields[4]),
                                       'scope': fields[5], 'done': fields[6] == 'done'}
            elif fields[0] == 'count-ratio' and len(fields) == 5:
                ratios.append((fields[1], fields[2], fields[3], float(fields[4])))
            else:
                print(line)
        # A section's dump holds the thread that counted it (callgrind.out.N-THREAD); the
        # dumps of the program's end (callgrind.out-THREAD) are not read.
        counted = {}
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if not (DUMP_NAME.fullmatch(name) and name.startswith('callgrind.out.')):
                continue
            # Only the dumps the run wrote: regular files, never read through a link.
            if not os.path.isfile(path) or os.path.islink(path):
                continue
            label, total, own = read_dump(path, own_prefix)
            if label in counted:
                print(f'{label}: counted twice')
                ok = False
            counted[label] = (total, own)
        if run.returncode != 0:
            print(f'{os.path.basename(program)} failed (status {run.returncode})')
            ok = False
        per_unit = {}
        for label, s in sections.items():
            if not s['done']:
                # A section that did nothing would pass at a few instructions.
                print(f'{label}: FAILED: its work did not have its effect')
                ok = False
                continue
            if label not in counted or counted[label][0] is None or s['units'] <= 0:
                print(f'{label}: not counted')
                ok = False
                continue
            total, own = counted[label]
            instructions = own if s['scope'] == 'own' else total
            value = instructions / s['units']
            per_unit[label] = value
            limit = LIMIT * s['figure']
            verdict = verdict_of(value, s['figure'], lambda v: f'{v:,.3g}' if v < 100 else f'{v:,.0f}')
            whose = f' of our own code (of {total:,} in all)' if s['scope'] == 'own' else ''
            print(f"{label}: {instructions:,} instructions{whose} / {s['units']:,.0f} {plural(s['unit'])} = "
                  f"{value:,.1f} a {s['unit']} (figure {s['figure']:,.1f}, limit {limit:,.1f}) {verdict}")
            ok = ok and verdict == 'ok'
        for label, numerator, denominator, figure in ratios:
            if numerator not in per_unit or denominator not in per_unit:
                print(f'{label}: not counted')
                ok = False
                continue
            value = per_unit[numerator] / per_unit[denominator]
            limit = LIMIT * figure
            verdict = verdict_of(value, figure, lambda v: f'{v:.2f}')
            print(f'{label}: {numerator} against {denominator}, {value:.3f} (figure {figure:.3f}, '
                  f'limit {limit:.3f}) {verdict}')
            ok = ok and verdict == 'ok'
        printed = list(sections) + [r[0] for r in ratios]
        for label in expected:
            if label not in printed:
                print(f'{label}: not printed (the program must count it: {os.path.basename(SECTIONS_FILE)})')
                ok = False
        for label in printed:
            if label not in expected:
                print(f'{label}: printed but not listed for the program in {os.path.basename(SECTIONS_FILE)}')
                ok = False
        if not sections:
            print('no section was counted')
            ok = False
        return 0 if ok else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
        if lock is not None:
            lock.close()


if __name__ == '__main__':
    sys.exit(main())
