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
suites=(unit_runtime unit_sound unit_music unit_actors unit_datafile)
[[ -f build-tsan/build.ninja ]] || CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_SANITIZE=thread -DOSTREL_BENCH=OFF
# The suites, and everything the end-to-end scripts run.
cmake --build build-tsan -j "$(nproc)" --target "${suites[@]}" e2e_programs

reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
# Reports go to files, one per process, so that those of players started by the end-to-end scripts
# are seen too. SIGFPE is left to the program: the crash-guard run checks that a division by zero
# kills the player by its signal. No pause at exit (ThreadSanitizer's default is a second): the
# end-to-end runs time how fast the player ends.
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:log_path=$reports/tsan:second_deadlock_stack=1:handle_sigfpe=0:atexit_sleep_ms=0"
failed=0
for suite in "${suites[@]}"; do
    echo "ThreadSanitizer: $suite"
    "build-tsan/tests/unit/$suite" --gtest_brief=1 || failed=1
done
echo "ThreadSanitizer: end-to-end runs of the player"
# The player runs several times slower under ThreadSanitizer, and the end-to-end scripts time it
# (an end within a second of a signal, a WAIT counted into a PLAY): a run that misses a time bound
# on a busy machine gets two more tries. Reports are collected from every try.
ctest --test-dir build-tsan --output-on-failure -L e2e --repeat until-pass:3 || failed=1

if compgen -G "$reports/tsan*" >/dev/null; then
    cat "$reports"/tsan*
    echo "FAIL: ThreadSanitizer reported $(cat "$reports"/tsan* | grep -c '^WARNING: ThreadSanitizer') problem(s)"
    exit 1
fi
((failed == 0)) || { echo "FAIL: a test failed under ThreadSanitizer"; exit 1; }
echo "ok: no ThreadSanitizer report"
