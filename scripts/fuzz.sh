#!/usr/bin/env bash
# Long fuzz campaigns. Builds the libFuzzer targets (with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz, seeds each from the project's own writers and from the
# small files of the show's generated content, runs them one after another for SECONDS each
# (default 600) with a dictionary of their format and the input size limit of fuzz/max_len.sh, and
# prints per target the executions (in all and per second), the coverage and any finding with its
# reproducer. Grown corpora, logs and findings stay outside the tree, in $OSTREL_FUZZ_DIR
# (default ~/.cache/ostrel-fuzz), so a later campaign resumes where this one ended. With
# OSTREL_FUZZ_RUNS=N a target also ends after N executions, whichever comes first: fast readers
# reach a useful count long before slow ones reach their time.
#
#   bash scripts/fuzz.sh [SECONDS-PER-TARGET] [TARGET...]     e.g. bash scripts/fuzz.sh 3600 fuzz_lwo
#   OSTREL_FUZZ_RUNS=10000000 bash scripts/fuzz.sh 3600
#
# Exit status 1 when any target found a fault. A reproducer is replayed with
#   build-fuzz/fuzz/TARGET FINDING-FILE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-600}
shift || true
runs=${OSTREL_FUZZ_RUNS:--1}
[[ "$seconds" =~ ^[0-9]+$ && "$runs" =~ ^(-1|[0-9]+)$ ]] ||
    { echo "usage: [OSTREL_FUZZ_RUNS=N] scripts/fuzz.sh [SECONDS-PER-TARGET] [TARGET...]" >&2; exit 2; }
work=${OSTREL_FUZZ_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ostrel-fuzz}
source fuzz/max_len.sh

all_targets=(fuzz_vfs_mount fuzz_script fuzz_image fuzz_lwo fuzz_lws fuzz_fix fuzz_mdd fuzz_sound fuzz_load_path)
targets=("$@")
((${#targets[@]})) || targets=("${all_targets[@]}")

bash scripts/deps.sh
if ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
    echo "fuzz.sh: libFuzzer is missing (clang's runtime libraries)" >&2
    exit 1
fi
# A debug build keeps its assertions, which are findings too; -O1 makes the readers four to six
# times faster than the unoptimised build the test command's smoke runs use.
[[ -f build-fuzz/build.ninja ]] || CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" "-DCMAKE_C_FLAGS_DEBUG=-g -O1" \
    -DOSTREL_SANITIZE=ON -DOSTREL_FUZZ=ON -DOSTREL_BENCH=OFF
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}" write_seeds ostrel-gen

# Seeds: made fresh by every run (so two runs on different targets can share $work), kept apart
# from the grown corpus that the fuzzer writes into.
mkdir -p "$work/corpus" "$work/findings" "$work/logs"
scratch=$(mktemp -d "$work/run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
seeds="$scratch/seeds"
build-fuzz/fuzz/write_seeds "$seeds"
build-fuzz/ostrel-gen "$scratch/show" >/dev/null
sed 's/\r*$/\r/' demo/SCRIPT.TSS >"$scratch/show/SCRIPT.TSS"
seed() { # seed FILE TARGET...: copies FILE into the seeds of each target whose inputs it fits
    local file=$1 target
    shift
    for target in "$@"; do
        # A larger file would only be cut short, and a large seed slows every mutation made of it:
        # large content is the benchmarks' to time.
        (($(stat -c %s "$file") <= $(fuzz_max_len "$target"))) && cp "$file" "$seeds/$target/"
    done
    return 0
}
for file in "$scratch/show"/*; do
    case "${file,,}" in
    *.lwo) seed "$file" fuzz_lwo fuzz_fix ;;
    *.lws) seed "$file" fuzz_lws fuzz_fix ;;
    *.mdd) seed "$file" fuzz_mdd ;;
    *.bmp | *.jpg | *.jpeg | *.pcx | *.png | *.tga) seed "$file" fuzz_image ;;
    *.it | *.mod | *.s3m | *.xm | *.wav) seed "$file" fuzz_sound ;;
    *.tss) seed "$file" fuzz_script ;;
    esac
done

dictionary() { # the dictionary files of a target's formats
    case "$1" in
    fuzz_vfs_mount) echo tpf ;;
    fuzz_script) echo script ;;
    fuzz_image) echo image ;;
    fuzz_lwo) echo lwo ;;
    fuzz_lws) echo lws ;;
    fuzz_fix) echo lwo lws ;;
    fuzz_mdd) echo mdd ;;
    fuzz_sound) echo sound ;;
    fuzz_load_path) echo tpf script lws ;;
    esac
}

found=0
summary="$scratch/summary.txt"
printf '%-16s %8s %8s %14s %8s %10s %10s  %s\n' target max_len seconds executions exec/s coverage features \
    finding >"$summary"
for target in "${targets[@]}"; do
    dict="$work/$target.dict"
    : >"$dict"
    for format in $(dictionary "$target"); do cat "fuzz/dict/$format.dict" >>"$dict"; done
    mkdir -p "$work/corpus/$target"
    log="$work/logs/$target.log"
    echo "Fuzzing $target for $seconds s (log: $log)"
    status=0
    stamp="$work/findings/.$target.start"
    touch "$stamp"
    started=$SECONDS
    # The leak checker stays on: a leak is a finding like a crash.
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "build-fuzz/fuzz/$target" "$work/corpus/$target" "$seeds/$target" -dict="$dict" \
        -max_len="$(fuzz_max_len "$target")" -max_total_time="$seconds" -runs="$runs" -timeout=30 \
        -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/findings/$target-" >"$log" 2>&1 || status=$?
    elapsed=$((SECONDS - started))
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    features=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    finding=none
    if ((status != 0)); then
        found=1
        finding=$(find "$work/findings" -name "$target-*" ! -name "$target-slow-unit-*" -newer "$stamp" | head -n 1)
        finding=${finding:-"exit status $status, see $log"}
        grep -m 1 -E 'ERROR: |runtime error|deadly signal' "$log" || true
    fi
    # Inputs slower than 10 s end nothing but deserve a look: a reader stuck on forged sizes.
    slow=$(find "$work/findings" -name "$target-slow-unit-*" -newer "$stamp" | wc -l)
    ((slow == 0)) || finding="$finding; $slow slow inputs in $work/findings/$target-slow-unit-*"
    rm -f "$stamp"
    printf '%-16s %8s %8s %14s %8s %10s %10s  %s\n' "$target" "$(fuzz_max_len "$target")" "$elapsed" \
        "${executions:-?}" "${speed:-?}" "${coverage:-?}" "${features:-?}" "$finding" | tee -a "$summary"
done
echo
cat "$summary"
exit "$found"
