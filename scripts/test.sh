#!/usr/bin/env bash
# Builds Ostrel and runs every test: unit, gl and e2e suites in a normal build, the Debian package
# built, installed, played and removed, a short run of every fuzz target, then the unit and gl
# suites again under AddressSanitizer and UndefinedBehaviorSanitizer, and the threaded suites and
# end-to-end runs under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
jobs=$(nproc)

[[ -f build/build.ninja ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The Debian package from a Release tree of its own (build-deb), installed into this machine,
# played and purged again: it needs root.
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" bash tests/package/package.sh

fuzz=OFF
if compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
    fuzz=ON
fi
[[ -f build-san/build.ninja ]] || CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DOSTREL_SANITIZE=ON -DOSTREL_FUZZ="$fuzz" -DOSTREL_BENCH=OFF
cmake --build build-san -j "$jobs"
if [[ "$fuzz" == ON ]]; then
    source fuzz/max_len.sh
    for target in build-san/fuzz/fuzz_*; do
        [[ -x "$target" ]] || continue
        name=$(basename "$target")
        echo "Fuzzing $name for 20 s"
        if ! "$target" -max_total_time=20 -max_len="$(fuzz_max_len "$name")" -rss_limit_mb=2048 \
            -artifact_prefix=build-san/fuzz/"$name"- \
            >build-san/fuzz/"$name".log 2>&1; then
            tail -n 40 build-san/fuzz/"$name".log
            echo "$name found a fault; the input is in build-san/fuzz/"
            exit 1
        fi
        tail -n 1 build-san/fuzz/"$name".log
    done
fi

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest --test-dir build-san --output-on-failure -j "$jobs" -L unit
# The OpenGL driver keeps state in a module it unloads at exit, where no suppression can name it:
# leaks are checked in the unit suites only.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ctest --test-dir build-san --output-on-failure -j "$jobs" -L gl

# About 13 minutes on a 2-core machine from a clean tree (8 to build, 5 to run), which keeps the
# whole command under half an hour.
bash scripts/check-threads.sh
