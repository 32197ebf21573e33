#!/usr/bin/env bash
# Builds Ostrel and runs every test: unit, gl and e2e suites in a normal build, then the unit and
# gl suites again under AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of every
# fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
jobs=$(nproc)

[[ -f build/build.ninja ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

fuzz=OFF
if compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
    fuzz=ON
fi
[[ -f build-san/build.ninja ]] || CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DOSTREL_SANITIZE=ON -DOSTREL_FUZZ="$fuzz" -DOSTREL_BENCH=OFF
cmake --build build-san -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions="$root/tests/lsan.supp":print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-san --output-on-failure -j "$jobs" -L 'unit|gl'

if [[ "$fuzz" == ON ]]; then
    for target in build-san/fuzz/fuzz_*; do
        [[ -x "$target" ]] || continue
        echo "Fuzzing $(basename "$target") for 20 s"
        "$target" -max_total_time=20 -rss_limit_mb=2048 -print_final_stats=0 2>&1 | tail -n 3
    done
fi
