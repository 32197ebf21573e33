#!/usr/bin/env bash
# Builds Ostrel, packs the show and plays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
[[ -f build/build.ninja ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target ostrel datafile
cd build
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display here: playing under Xvfb (640x480) with SDL's dummy audio driver, so nothing is seen or heard."
    SDL_AUDIODRIVER=dummy exec xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp" ./ostrel
fi
exec ./ostrel
