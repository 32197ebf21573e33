#!/usr/bin/env bash
# Seek speed: a capture of one second of the show starting at 150 s against a capture of the show
# from its start to the same end, in one run, at 640x480 (the show's datafile, build/ZUVEDER.DAT).
# The frames before --from are advanced without drawing, so the ratio of the two times shows what
# the skip costs; the goal is 0.05 or less. SEEK_BENCH_FROM moves the second (default 150).
# Build first: cmake --build build --target ostrel-tool datafile
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool="$root/build/ostrel-tool"
show="$root/build/ZUVEDER.DAT"
from=${SEEK_BENCH_FROM:-150}
to=$((from + 1))
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Seconds one capture takes, the tool's own output kept aside.
timed() {
    local name=$1
    shift
    local start end
    start=$(date +%s.%N)
    "$tool" capture "$show" -o "$out/$name.mp4" --size 640x480 "$@" >/dev/null 2>"$out/stderr" ||
        { cat "$out/stderr" >&2; exit 1; }
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

seek=$(timed seek --from "$from" --to "$to")
echo "capture --from $from --to $to: $seek s"
whole=$(timed whole --to "$to")
echo "capture --to $to: $whole s"
awk -v s="$seek" -v w="$whole" 'BEGIN { printf "ratio %.4f\n", s / w }'
