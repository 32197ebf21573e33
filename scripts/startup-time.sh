#!/usr/bin/env bash
# Start-up time of the real player on the show's datafile (build/ZUVEDER.DAT), in a window under
# Xvfb with SDL's dummy audio driver: milliseconds from the start of the process to the first
# presented frame of the loading screen and to the first frame of the show, as the player itself
# reports them (--startup-times). Each run ends the player once the show's first frame is out.
#
#   bash scripts/startup-time.sh [RUNS]      (default 5; prints every run and the medians)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/xvfb.sh
runs=${1:-5}
bash scripts/deps.sh
[[ -f build/build.ninja ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target ostrel datafile

work=$(mktemp -d)
xvfb_pid=
player_pid=
cleanup() {
    [[ -n "$player_pid" ]] && kill -KILL "$player_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
start_private_xvfb "$work" 640x480

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
    build/ostrel --windowed --datafile build/ZUVEDER.DAT --startup-times 2>"$work/stderr.$run" &
    player_pid=$!
    for _ in $(seq 600); do
        grep -q 'first frame of the show' "$work/stderr.$run" && break
        kill -0 "$player_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -TERM "$player_pid" 2>/dev/null || true
    wait "$player_pid" 2>/dev/null || true
    player_pid=
    loading=$(sed -n 's/^startup: first frame of the loading screen after \(-*[0-9]*\) ms$/\1/p' "$work/stderr.$run")
    show=$(sed -n 's/^startup: first frame of the show after \(-*[0-9]*\) ms$/\1/p' "$work/stderr.$run")
    [[ -n "$loading" && -n "$show" ]] || { cat "$work/stderr.$run"; echo "FAIL: run $run reported no times"; exit 1; }
    echo "run $run: loading screen $loading ms, show $show ms"
    echo "$loading" >>"$work/loading"
    echo "$show" >>"$work/show"
done
echo "median: first frame of the loading screen $(median <"$work/loading") ms," \
    "first frame of the show $(median <"$work/show") ms (target: loading screen under 500 ms)"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
