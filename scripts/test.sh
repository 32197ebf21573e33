#!/usr/bin/env bash
# Builds Ostrel and runs every test: the formatting of the sources, the unit, gl and e2e suites in
# the normal build (warnings are errors), the Debian package made from that build and installed,
# played and removed, a short run of every fuzz target, the unit and gl suites again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the threaded suites and end-to-end runs under
# ThreadSanitizer (both sanitizer trees compile in the background, at idle priority, while the
# normal tree's tests run). Prints the seconds each step took at the end, passed or not.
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
    stop_background
}
trap report EXIT

# Work that needs no exclusive machine runs beside the end-to-end runs, at the idle scheduling
# priority: it takes only the CPU time the tests leave unused (they wait on real time a good part of
# theirs) and never a core from a test that wants it, so the timed runs keep the machine as before.
# Only builds go there: a test starved of CPU for seconds might miss a bound it sets itself.
# One such job at a time: in_background NAME WHAT COMMAND...; its output goes to build-logs/NAME.log,
# and its end is shown if it fails.
background_pid=
background_name=
background_what=
in_background() {
    background_name=$1
    background_what=$2
    shift 2
    mkdir -p build-logs
    background_start=$SECONDS
    # A session of its own, so that a stop takes ninja, ctest and their children with it.
    setsid chrt --idle 0 "$@" >"build-logs/$background_name.log" 2>&1 &
    background_pid=$!
}
finish_background() {
    local status=0
    wait "$background_pid" || status=$?
    background_pid=
    split+=("$(printf '%6d s  (%s, in the background from its start to its end)' \
        $((SECONDS - background_start)) "$background_what")")
    if ((status != 0)); then
        tail -n 80 "build-logs/$background_name.log"
        echo "FAILED: $background_what; the whole log is build-logs/$background_name.log"
        return 1
    fi
}
stop_background() {
    [[ -n "$background_pid" ]] || return 0
    kill -TERM -- -"$background_pid" 2>/dev/null || true
    wait "$background_pid" 2>/dev/null || true
}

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

in_background sanitizer-trees "sanitizer trees built" bash -c '
    set -e
    cmake --preset sanitize -DOSTREL_WERROR=ON >/dev/null
    cmake --build --preset sanitize -j "$1"
    cmake --preset thread-sanitize -DOSTREL_WERROR=ON >/dev/null
    cmake --build --preset thread-sanitize -j "$1"' _ "$jobs"

step "tests: unit, gl, e2e"
ctest --preset normal -j "$jobs"

step "package: made, installed, played, purged"
deb=$(bash scripts/build-deb.sh build)
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" bash tests/package/package.sh --deb "$deb"

step "build: sanitizer trees, what is left of it after the tests"
finish_background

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

step "tests: threaded suites and e2e under ThreadSanitizer"
bash scripts/check-threads.sh
end_step
