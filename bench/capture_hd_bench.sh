#!/usr/bin/env bash
# Full-HD capture speed: the show's first 30 s (build/ZUVEDER.DAT) captured once to MP4 at 1920x1080
# and 30 frames/s, encoding included. Prints where the time went (the capture's --timings: the demo
# thread's drawing, read-back and sound, its waits for the writer thread, the writer's conversion and
# encoder hand-off, the encoder's finish), the wall and CPU seconds with the load average beside them,
# and last "ratio R": seconds of show captured per second of wall time, so 1.0 is real time and the
# goal is 0.5 or more. CAPTURE_HD_BENCH_SECONDS changes the span (default 30).
# Build first: cmake --build build --target ostrel-tool datafile
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool="$root/build/ostrel-tool"
show="$root/build/ZUVEDER.DAT"
seconds=${CAPTURE_HD_BENCH_SECONDS:-30}
for needed in "$tool" "$show"; do
    [[ -e $needed ]] || { echo "missing $needed; build first: cmake --build build --target ostrel-tool datafile" >&2; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The machine may be shared: the load before and after says how far to trust the wall time, and the
# CPU seconds (the capture and its encoder together) do not depend on it.
load_before=$(cut -d' ' -f1 /proc/loadavg)
TIMEFORMAT='%R %U %S'
{ time "$tool" capture "$show" -o "$out/capture.mp4" --size 1920x1080 --to "$seconds" --timings \
    >/dev/null 2>"$out/stderr"; } 2>"$out/time" || { cat "$out/stderr" >&2; exit 1; }
load_after=$(cut -d' ' -f1 /proc/loadavg)
grep 'timings:' "$out/stderr" | sed 's/^ostrel-tool: timings: //'
read -r wall user sys <"$out/time"
awk -v s="$seconds" -v wall="$wall" -v user="$user" -v sys="$sys" -v before="$load_before" \
    -v after="$load_after" -v bytes="$(stat -c %s "$out/capture.mp4")" 'BEGIN {
        printf "1920x1080, %d s of show: %.1f s wall, %.1f s CPU (%.1f user, %.1f system), %.1f MB, load %s -> %s\n",
            s, wall, user + sys, user, sys, bytes / 1e6, before, after
        printf "ratio %.2f\n", s / wall
    }'
