#!/usr/bin/env bash
# The whole show under memory checkers: the real player plays a shortened show (the loading
# screen, every scene of the show for two seconds and its tune) in a window under Xvfb, first built
# with AddressSanitizer and UndefinedBehaviorSanitizer (build-san, leaks checked), then the normal
# build (build/) under valgrind's memcheck. Fails when either reports an error or a leak of this
# project's own; what third-party libraries do is suppressed in scripts/lsan.supp and
# scripts/memcheck.supp, each entry naming its library.
#
#   bash scripts/check-memory.sh            # both checkers
#   bash scripts/check-memory.sh asan       # or only one: asan or memcheck
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/xvfb.sh
checkers=("${@:-asan memcheck}")
read -r -a checkers <<<"${checkers[*]}"
bash scripts/deps.sh
jobs=$(nproc)

[[ -f build/build.ninja ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" --target ostrel ostrel-gen ostrel-tool
if [[ " ${checkers[*]} " == *" asan "* ]]; then
    [[ -f build-san/build.ninja ]] || CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja \
        -DCMAKE_BUILD_TYPE=Debug -DOSTREL_SANITIZE=ON -DOSTREL_BENCH=OFF
    cmake --build build-san -j "$jobs" --target ostrel
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The show's content with a shortened script, made from the show's own: the same loads, music and
# kills, every PLAY cut to its first 60 units and the PLAYs run back to back.
build/ostrel-gen "$work/show" >/dev/null
tr -d '\r' <demo/SCRIPT.TSS | awk '
    /^PLAY / { $3 = start + 0; $5 = $4 + 60; start += 60 }
    /^[A-Z]/ { printf "%s\r\n", $0 }' >"$work/show/SCRIPT.TSS"
build/ostrel-tool pack "$work/show" -o "$work/ZUVEDER.DAT" >/dev/null

start_private_xvfb "$work" 640x480

mesa_driver=$(compgen -G "/usr/lib/*/dri/swrast_dri.so" | head -n 1 || true)
failed=0
for checker in "${checkers[@]}"; do
    started=$(date +%s)
    status=0
    case "$checker" in
    asan)
        echo "The shortened show under AddressSanitizer (build-san/ostrel)"
        # Mesa's driver is unloaded when the GL context goes, and the leak report could not name it
        # then; preloaded, it stays, so its suppression finds it.
        ASAN_OPTIONS=detect_leaks=1:log_path="$work/asan" LD_PRELOAD="$mesa_driver" \
            LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp":print_suppressions=0 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path="$work/asan" \
            build-san/ostrel --windowed --datafile "$work/ZUVEDER.DAT" 2>"$work/asan.stderr" || status=$?
        reports=$(cat "$work"/asan.* 2>/dev/null || true)
        ;;
    memcheck)
        echo "The shortened show under valgrind memcheck (build/ostrel)"
        # Processes that libdbus and SDL fork without exec (a bus autolaunch, a message box) would
        # report the parent's threads' memory as lost; they are left silent.
        valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
            --child-silent-after-fork=yes \
            --errors-for-leak-kinds=definite --num-callers=40 --suppressions="$root/scripts/memcheck.supp" \
            --log-file="$work/memcheck.log" \
            build/ostrel --windowed --datafile "$work/ZUVEDER.DAT" 2>"$work/memcheck.stderr" || status=$?
        reports=$(grep -E '^==[0-9]+== (ERROR SUMMARY|.*definitely lost)' "$work/memcheck.log" || true)
        if ((status != 0)); then
            reports=$(cat "$work/memcheck.log")
        fi
        ;;
    *)
        echo "check-memory.sh: unknown checker '$checker' (asan or memcheck)" >&2
        exit 2
        ;;
    esac
    echo "  exit status $status after $(($(date +%s) - started)) s"
    if ((status != 0)) || [[ "$checker" == asan && -n "$reports" ]]; then
        failed=1
        echo "$reports"
        cat "$work/$checker.stderr"
        echo "FAIL: $checker reported errors in the show"
    else
        [[ "$checker" == memcheck ]] && echo "$reports" | sed 's/^/  /'
        echo "ok: no $checker error"
    fi
done
exit "$failed"
