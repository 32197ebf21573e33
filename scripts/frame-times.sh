#!/usr/bin/env bash
# Frame pacing of the show: the real player plays the whole show (build/ZUVEDER.DAT) fullscreen on a
# private Xvfb of each size, with SDL's dummy audio driver, writing --frame-times; then, per section
# (a run of frames drawing one scene slot, or none while loading and waiting), the number of
# frames, the median, 99th percentile and longest frame in milliseconds, the show time of the longest
# and how many frames took more than twice the median.
#
#   bash scripts/frame-times.sh [SIZE ...]             (default 640x480 1024x768)
#   bash scripts/frame-times.sh --report FILE          (the table of a file written before)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

report() {
    awk 'NR == 1 || NF != 3 { next }
        $3 != slot || n == 0 {
            n++; slot = $3; label[n] = ($3 == -1 ? "none" : "slot " $3); from[n] = $1; count[n] = 0
        }
        { count[n]++; d[n, count[n]] = $2 / 1000.0; at[n, count[n]] = $1; to[n] = $1 }
        END {
            printf "%-8s %10s %7s %8s %8s %8s %9s %7s\n", "section", "show time", "frames", "median", "p99", "longest", "at", ">2x med"
            for (g = 1; g <= n; g++) {
                m = count[g]; longest = 0; where = from[g]
                for (i = 1; i <= m; i++) {
                    v[i] = d[g, i]
                    if (v[i] > longest) { longest = v[i]; where = at[g, i] }
                }
                for (i = 2; i <= m; i++) {
                    x = v[i]
                    for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]
                    v[j + 1] = x
                }
                med = (m % 2) ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
                rank = int(0.99 * m); if (rank < 0.99 * m) rank++; if (rank < 1) rank = 1
                slow = 0
                for (i = 1; i <= m; i++) if (v[i] > 2 * med) slow++
                printf "%-8s %4.0f-%-5.0f %7d %8.1f %8.1f %8.1f %9.1f %7d\n", label[g], from[g], to[g], m, med, v[rank], longest, where, slow
            }
        }' "$1"
}

if [[ "${1:-}" == "--report" ]]; then
    report "$2"
    exit 0
fi

source scripts/xvfb.sh
sizes=("$@")
((${#sizes[@]})) || sizes=(640x480 1024x768)
[[ -f build/build.ninja ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j 2 --target ostrel datafile >/dev/null

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for size in "${sizes[@]}"; do
    start_private_xvfb "$work" "$size"
    echo "== $size (load average before: $(cut -d' ' -f1-3 /proc/loadavg))"
    build/ostrel --datafile build/ZUVEDER.DAT --frame-times "build/frame-times-$size.txt" || true
    echo "   load average after: $(cut -d' ' -f1-3 /proc/loadavg); frames in build/frame-times-$size.txt"
    report "build/frame-times-$size.txt"
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
done
