#!/usr/bin/env bash
# Capture speed as a multiple of real time: the first 30 s of the show (build/ZUVEDER.DAT) captured
# to MP4 at 30 frames/s, encoding included, at 640x480 and at 1920x1080 (the letterbox band of a
# 1920x1440 canvas). Build first: cmake --build build --target ostrel-tool datafile
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool="$root/build/ostrel-tool"
show="$root/build/ZUVEDER.DAT"
seconds=${CAPTURE_BENCH_SECONDS:-30}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for size in 640x480 1920x1080; do
    start=$(date +%s.%N)
    "$tool" capture "$show" -o "$out/$size.mp4" --size "$size" --to "$seconds" >/dev/null 2>"$out/stderr" ||
        { cat "$out/stderr" >&2; exit 1; }
    end=$(date +%s.%N)
    # The machine may be shared: the load beside the figure says how far to trust it.
    awk -v s="$seconds" -v a="$start" -v b="$end" -v size="$size" -v load="$(cut -d' ' -f1 /proc/loadavg)" \
        'BEGIN { t = b - a; printf "capture %s: %d s of show in %.1f s, %.2fx real time (%.1f frames/s), load %s\n", size, s, t, s / t, s * 30 / t, load }'
done
