# SIGINT (Ctrl+C in a terminal) and SIGTERM end the player within a second with exit code 128 +
# the signal's number: during a WAIT, while the main thread pumps events, while a message box
# holds the main thread, whose box must not outlive the player, and while a thread is stuck writing
# to a stderr nobody reads.
source "$E2E_LIB"
# Job control: without it a script's background jobs start with SIGINT ignored, as the player
# then rightly keeps it.
set -m
start_xvfb 640x480

# end_with SIGNAL CODE WHAT: sends SIGNAL to the running player and checks how it ends.
end_with() {
    local sent_ms
    sent_ms=$(now_ms)
    kill -s "$1" "$player_pid"
    wait_player 5
    local took=$((started_ms + elapsed_ms - sent_ms))
    ((took <= 1000)) || fail "$3: ended $took ms after SIG$1"
    ((status == $2)) || fail "$3: exit code $status after SIG$1, not $2"
    echo "ok: $3: SIG$1 ended the player after $took ms with exit code $status"
}

pack_script $'WAIT 10000\n'
for signal in INT TERM; do
    start_player
    player_window >/dev/null || fail "no player window appeared"
    sleep 0.5
    code=130
    [[ $signal == TERM ]] && code=143
    end_with "$signal" "$code" "WAIT 10000"
done

# No datafile: the "ROVIZ exception" box waits for an answer that never comes.
rm -f "$work/run/ZUVEDER.DAT"
start_player
window_named 'ROVIZ exception' >/dev/null || fail "no message box for the missing datafile"
end_with TERM 143 "message box"
sleep 0.3
! xwininfo -root -children | grep -q '"ROVIZ exception"' || fail "the message box outlived the player"
echo "ok: the message box went with the player"

# A stalled stderr: a pipe that is full and never read, so the report of the missing datafile
# blocks its thread inside stderr's lock, which the way out must not need.
mkfifo "$work/stalled"
exec 3<>"$work/stalled"
timeout 1 cat /dev/zero >&3 || true
started_ms=$(now_ms)
(cd "$work/run" && exec "$OSTREL") 2>&3 &
player_pid=$!
player_window >/dev/null || fail "stalled stderr: no player window appeared"
sleep 0.5
end_with TERM 143 "stalled stderr"
exec 3<&-
