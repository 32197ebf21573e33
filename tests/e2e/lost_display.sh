# When the X server goes away under the player (the server stops, the session ends), the player
# ends within 2 s with a one-line message and a non-zero exit code, whether it was drawing frames
# or waiting, leaves no process behind and keeps the lines of a record of frame pacing asked for.
# With no display to begin with, it says so and ends with 1 rather than play where nobody sees it.
source "$E2E_LIB"
mkdir -p "$work/content"
"$WRITE_TEST_SCENES" "$work/content"

for phase in play wait; do
    start_xvfb 640x480
    if [[ $phase == play ]]; then
        pack_script $'LOAD scene_red.lws 0\nRESETTIMER\nPLAY 0 0 0 900 1'
    else
        pack_script $'WAIT 30000'
    fi
    start_player --frame-times "$work/frames.txt"
    player_window >/dev/null || fail "$phase: no player window appeared"
    sleep 1
    gone_ms=$(now_ms)
    kill -TERM "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    wait_player 10
    ended_ms=$((started_ms + elapsed_ms))
    ((ended_ms - gone_ms <= 2000)) || fail "$phase: ended $((ended_ms - gone_ms)) ms after the display went away"
    ((status != 0)) || fail "$phase: exit code 0 after losing the display"
    [[ $(wc -l <"$work/stderr") -eq 1 ]] && grep -q 'connection to the display was lost' "$work/stderr" ||
        fail "$phase: not one line about the lost display on stderr"
    ! pgrep -f -- "$OSTREL" >/dev/null || fail "$phase: a player process is still running"
    # The frames drawn before are on record: the player ended at once, yet wrote out what it held.
    if [[ $phase == play ]]; then
        frames=$(grep -vc '^#' "$work/frames.txt") || true
        ((frames > 0)) || fail "$phase: the record of frame pacing lost its lines"
    fi
    echo "ok: $phase: ended $((ended_ms - gone_ms)) ms after the display went away, exit code $status"
done

pack_script $'WAIT 30000'
status=0
(cd "$work/run" && exec env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$OSTREL") 2>"$work/stderr" || status=$?
((status == 1)) || fail "no display: exit code $status"
grep -q "^ostrel: the show's window cannot be opened: no display" "$work/stderr" || fail "no display: no reason"
echo "ok: no display at all: the reason on stderr, exit code 1"
