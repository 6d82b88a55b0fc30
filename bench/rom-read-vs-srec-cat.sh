#!/usr/bin/env bash
# Times reading a 256 KB ROM image from ".MOT" (S-records) and ".HEX" (Intel HEX) text:
# our reading program (qv_read_rom_file, reading as the suite reads) against srec_cat
# reading the same file to /dev/null, whole process against whole process (srec_cat is
# a program of its own), each by its processor time. The runs go in pairs, one of each,
# in turns (ours first in even pairs, srec_cat first in odd ones), and the figure is the
# median of the pairs' ratios: a slow spell of a loaded machine falls on one pair, or on
# both of its runs alike. Fails when that median passes the limit; every pair's ratio is
# printed. The figure is a floor, not a catch of a slower reading: it moves from 0.23 to
# 0.55 from one processor to another, and most of our process is its start, which no
# reading moves. The reading's own cost is counted (bench/count/RomReadCount.cpp).
#   rom-read-vs-srec-cat.sh <qv_read_rom_file> [limit, default 1.2] [pairs, default 15]
set -euo pipefail
ours=$1
limit=${2:-1.2}
pairs=${3:-15}
command -v srec_cat >/dev/null || { echo "srec_cat is not installed (tools/deps.sh)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 256 KB of fixed pseudo-random bytes (the same on every run), as S-records of 16 bytes a
# line (S1 then S2, as the suite writes them) and as Intel HEX with extended linear
# address records.
awk 'BEGIN { x = 12345; for (i = 0; i < 262144; ++i) { x = (x * 1103515245 + 12345) % 2147483648;
     printf "%c", int(x / 65536) % 256 } }' LC_ALL=C </dev/null >"$work/image.bin"
[ "$(stat -c %s "$work/image.bin")" -eq 262144 ] || { echo "could not make the test image"; exit 1; }
srec_cat "$work/image.bin" -binary -o "$work/image.mot" -motorola -obs=16 -execution-start-address=0
srec_cat "$work/image.bin" -binary -o "$work/image.hex" -intel -obs=16

# Processor microseconds (user and system) of one run of the command, which must
# succeed: the process's own time, which other work on a loaded machine does not add to
# as it adds to the wall clock.
elapsed() {
    /usr/bin/python3 -c '
import os, sys
pid = os.fork()
if pid == 0:
    devnull = os.open(os.devnull, os.O_WRONLY)
    os.dup2(devnull, 1)
    os.dup2(devnull, 2)
    os.execvp(sys.argv[1], sys.argv[1:])
_, status, usage = os.wait4(pid, 0)
if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
    sys.exit(1)
print(int(round((usage.ru_utime + usage.ru_stime) * 1e6)))
' "$@" || { echo "failed: $*" >&2; exit 1; }
}

# Prints the median of the numbers given.
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

failed=0
for format in mot hex; do
    file=$work/image.$format
    option=-motorola
    [ "$format" = hex ] && option=-intel
    # One untimed run of each first, so both start from a warm file cache.
    elapsed "$ours" "$file" >/dev/null
    elapsed srec_cat "$file" $option -o /dev/null -binary >/dev/null
    ourTimes=()
    theirTimes=()
    ratios=()
    for ((i = 0; i < pairs; ++i)); do
        if ((i % 2 == 0)); then
            our=$(elapsed "$ours" "$file")
            their=$(elapsed srec_cat "$file" $option -o /dev/null -binary)
        else
            their=$(elapsed srec_cat "$file" $option -o /dev/null -binary)
            our=$(elapsed "$ours" "$file")
        fi
        ourTimes+=("$our")
        theirTimes+=("$their")
        ratios+=("$(awk -v a="$our" -v b="$their" 'BEGIN { printf "%.3f", a / b }')")
    done
    ratio=$(median "${ratios[@]}")
    verdict=$(awk -v m="$ratio" -v r="$limit" 'BEGIN { print (m <= r) ? "ok" : "SLOWER" }')
    printf '.%s 256 KB: ours %d us, srec_cat %d us (medians); ratios %s; median %.2f (%s-%s over %d pairs, limit %s) %s\n' \
        "$format" "$(median "${ourTimes[@]}")" "$(median "${theirTimes[@]}")" "${ratios[*]}" "$ratio" \
        "$(printf '%s\n' "${ratios[@]}" | sort -g | head -1)" "$(printf '%s\n' "${ratios[@]}" | sort -g | tail -1)" \
        "$pairs" "$limit" "$verdict"
    case $verdict in *SLOWER) failed=1 ;; esac
done
exit $failed
