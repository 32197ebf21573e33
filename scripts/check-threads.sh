#!/usr/bin/env bash
# The engine's threads under ThreadSanitizer: builds build-tsan (clang, OSTREL_SANITIZE=thread) and
# runs the suites that start threads (the datafile mount's extraction threads, the sound module with
# its audio callback, the music commands and sound actors, the runtime's crash guard) and every
# end-to-end run of the real player (main thread, demo thread, mount threads, audio callback,
# stop-signal watcher) under Xvfb. Fails on any failing test
# and on any report; scripts/tsan.supp holds the only suppressions, for third-party libraries.
#
#   bash scripts/check-threads.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
[[ -f build-tsan/build.ninja ]] || cmake --preset thread-sanitize >/dev/null
# The suites marked THREADS in tests/unit, and everything the end-to-end scripts run.
cmake --build --preset thread-sanitize -j "$(nproc)"
mapfile -t suites <build-tsan/threads_suites.txt

reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
# Reports go to files, one per process, so that those of players started by the end-to-end scripts
# are seen too. SIGFPE is left to the program: the crash-guard run checks that a division by zero
# kills the player by its signal. No pause at exit (ThreadSanitizer's default is a second): the
# end-to-end runs time how fast the player ends.
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:log_path=$reports/tsan:second_deadlock_stack=1:handle_sigfpe=0:atexit_sleep_ms=0"
failed=0
# One process per suite, as many at once as there are cores; each one's output is shown when it fails.
run_suite() {
    local out
    out=$(mktemp)
    if "$1" --gtest_brief=1 >"$out" 2>&1; then
        echo "ThreadSanitizer: $(basename "$1") passed"
    else
        cat "$out"
        echo "ThreadSanitizer: $(basename "$1") FAILED"
        rm -f "$out"
        return 1
    fi
    rm -f "$out"
}
export -f run_suite
printf '%s\0' "${suites[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'run_suite "$0"' || failed=1
echo "ThreadSanitizer: end-to-end runs of the player"
# The player runs several times slower under ThreadSanitizer, and the end-to-end scripts time it
# (an end within a second of a signal, a WAIT counted into a PLAY): a run that misses a time bound
# on a busy machine gets two more tries. Reports are collected from every try.
# The cluster tests (label cluster) capture as the segments test does, through a batch system. Those
# that time the player run alone whatever -j says (RUN_SERIAL).
ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -L e2e -LE cluster --repeat until-pass:3 || failed=1

if compgen -G "$reports/tsan*" >/dev/null; then
    cat "$reports"/tsan*
    echo "FAIL: ThreadSanitizer reported $(cat "$reports"/tsan* | grep -c '^WARNING: ThreadSanitizer') problem(s)"
    exit 1
fi
((failed == 0)) || { echo "FAIL: a test failed under ThreadSanitizer"; exit 1; }
echo "ok: no ThreadSanitizer report"
