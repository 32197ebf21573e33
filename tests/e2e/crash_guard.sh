# An access violation on the demo thread of the real, unchanged player (injected into glClear by a
# preloaded library) shows the "ZUDU3 Engine" report with the fault address and six registers; once
# it is answered the player releases its window and exits 0. A release that never finishes (the
# fault left a lock held) is ended by the watchdog 10 s after the answer, with one line and exit
# code 1. A division by zero is not the guard's business: the process dies of the signal, with no
# report.
source "$E2E_LIB"
start_xvfb 640x480
mkdir -p "$work/content"
"$WRITE_TEST_SCENES" "$work/content"
pack_script $'LOAD scene_red.lws 0\nRESETTIMER\nPLAY 0 0 0 300 1'

export LD_PRELOAD="$INJECT_FAULT"
OSTREL_INJECT=segv start_player
box=$(window_named 'ZUDU3 Engine') || fail "no crash report box"
hex='0x[0-9a-f]{16}'
grep -Eq "^ZUDU3 Engine: \[ Brannock violated your windows \]$" "$work/stderr" || fail "no report on stderr"
grep -Eq "^Exception Handler returned Access Violation at $hex$" "$work/stderr" || fail "no fault address"
for register in RAX RBX RCX RDX RSI RDI; do
    grep -Eq "^$register: $hex$" "$work/stderr" || fail "no $register in the report"
done
window=$(player_window) || fail "the player's window went before the report was answered"
press_return_in "$box"
wait_player 10
((status == 0)) || fail "exit code $status after the report was answered"
echo "ok: access violation reported with address and registers, exit code 0 after the answer"

# answer_box: presses Return on the report's box; sets answered_ms.
answer_box() {
    local box
    box=$(window_named 'ZUDU3 Engine') || fail "no crash report box"
    press_return_in "$box"
    answered_ms=$(now_ms)
}

OSTREL_INJECT=segv-locked start_player
answer_box
wait_player 20
took=$((started_ms + elapsed_ms - answered_ms))
((status == 1)) || fail "stuck release: exit code $status"
((took >= 9000 && took <= 13000)) || fail "stuck release: ended $took ms after the answer"
grep -q '^ostrel: the player did not end in time after the crash report' "$work/stderr" ||
    fail "stuck release: no word from the watchdog"
echo "ok: a release stuck on a lock the fault left held is ended $took ms after the answer, exit code 1"

OSTREL_INJECT=fpe start_player
wait_player 10
((status == 128 + 8)) || fail "division by zero: exit code $status, not death by SIGFPE"
! grep -q 'ZUDU3 Engine' "$work/stderr" || fail "division by zero was reported as an access violation"
echo "ok: division by zero ends the player by its signal, with no report"
