#!/usr/bin/env bash
# Makes the Debian package with cpack from a build tree (default build-deb, a Release tree of the
# package preset, configured when missing) and prints the package's path last. Any tree will do:
# the test command packages its normal tree. The tree's install prefix must be /usr, where the
# package installs; it is set when it is not.
#
#   bash scripts/build-deb.sh [BUILD-DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-$root/build-deb}
build=$(realpath -m "$build")
if [[ ! -f "$build/build.ninja" ]]; then
    if [[ "$build" == "$root/build-deb" ]]; then
        cmake --preset package -S "$root" >/dev/null
    else
        echo "build-deb: $build is not a configured build tree" >&2
        exit 1
    fi
fi
# The player has the installed show's folder compiled in, so the prefix is a build setting.
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
[[ "$prefix" == /usr ]] || cmake -DCMAKE_INSTALL_PREFIX=/usr "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" >&2
rm -f "$build"/ostrel_*.deb
log=$(mktemp)
trap 'rm -f "$log"' EXIT
(cd "$build" && cpack -G DEB >"$log" 2>&1) || { cat "$log" >&2; echo "build-deb: cpack failed" >&2; exit 1; }
debs=("$build"/ostrel_*_amd64.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] ||
    { echo "build-deb: cpack made no single ostrel_VERSION_amd64.deb" >&2; exit 1; }
echo "${debs[0]}"
