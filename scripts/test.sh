#!/usr/bin/env bash
# Builds Ostrel and runs every test: the formatting of the sources, the unit, gl and e2e suites in
# the normal build (warnings are errors), the Debian package made from that build and installed,
# played and removed, a short run of every fuzz target, the unit and gl suites again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the threaded suites and end-to-end runs under
# ThreadSanitizer. Prints the seconds each step took at the end, passed or not.
#
#   bash scripts/test.sh            everything (installs missing Debian packages; the package test
#                                   needs root or sudo)
#   bash scripts/test.sh --quick    the normal build's unit and gl suites only, without root
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
quick=no
case "${1:-}" in
"") ;;
--quick) quick=yes ;;
*)
    echo "usage: scripts/test.sh [--quick]" >&2
    exit 2
    ;;
esac
jobs=$(nproc)
# Seconds a fuzz target runs in the smoke run.
fuzz_seconds=20

# The split: each step's wall time, printed at the end whatever happens, so that growth shows the
# day it happens.
split=()
step_name=
step_start=0
end_step() {
    [[ -n "$step_name" ]] && split+=("$(printf '%6d s  %s' $((SECONDS - step_start)) "$step_name")")
    step_name=
}
step() {
    end_step
    step_name=$1
    step_start=$SECONDS
    echo "== $step_name"
}
report() {
    local status=$?
    local failed=$step_name
    end_step
    echo "Time per step:"
    printf '%s\n' "${split[@]}"
    printf '%6d s  in all\n' "$SECONDS"
    ((status == 0)) || echo "FAILED in: $failed"
}
trap report EXIT

step "Debian packages"
if [[ "$quick" == yes ]]; then
    bash scripts/deps.sh --check
else
    bash scripts/deps.sh
fi

step "formatting"
bash scripts/check-format.sh

step "build: normal"
cmake --preset normal -DOSTREL_WERROR=ON >/dev/null
cmake --build --preset normal -j "$jobs"

if [[ "$quick" == yes ]]; then
    step "tests: unit and gl"
    ctest --preset quick -j "$jobs"
    exit 0
fi

step "tests: unit, gl, e2e"
ctest --preset normal -j "$jobs"

step "package: made, installed, played, purged"
deb=$(bash scripts/build-deb.sh build)
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" bash tests/package/package.sh --deb "$deb"

step "build: AddressSanitizer, UBSan, fuzz targets"
cmake --preset sanitize -DOSTREL_WERROR=ON >/dev/null
cmake --build --preset sanitize -j "$jobs"

step "fuzz: every target $fuzz_seconds s"
source fuzz/max_len.sh
# Each target is one process on one core: as many at once as there are cores, each for the full time.
fuzz_one() {
    local target=$1 name
    name=$(basename "$target")
    if "$target" -max_total_time="$fuzz_seconds" -max_len="$(fuzz_max_len "$name")" -rss_limit_mb=2048 \
        -artifact_prefix=build-san/fuzz/"$name"- >build-san/fuzz/"$name".log 2>&1; then
        echo "$name: $(tail -n 1 build-san/fuzz/"$name".log)"
    else
        tail -n 40 build-san/fuzz/"$name".log
        echo "$name found a fault; the input is in build-san/fuzz/"
        return 1
    fi
}
export -f fuzz_one fuzz_max_len
export fuzz_seconds
find build-san/fuzz -maxdepth 1 -type f -executable -name 'fuzz_*' -print0 | sort -z |
    xargs -0 -n 1 -P "$jobs" bash -c 'fuzz_one "$0"'

step "tests: unit and gl under AddressSanitizer, UBSan"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest --test-dir build-san --output-on-failure -j "$jobs" -L unit
# The OpenGL driver keeps state in a module it unloads at exit, where no suppression can name it:
# leaks are checked in the unit suites only.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ctest --test-dir build-san --output-on-failure -j "$jobs" -L gl

step "build: ThreadSanitizer"
cmake --preset thread-sanitize -DOSTREL_WERROR=ON >/dev/null
cmake --build --preset thread-sanitize -j "$jobs"

step "tests: threaded suites and e2e under ThreadSanitizer"
bash scripts/check-threads.sh
end_step
