# Escape and a close request during a WAIT do not cut it short: the script runs to its end, the
# close is held until then, and the player exits 0.
source "$E2E_LIB"
start_xvfb 640x480
pack_script $'WAIT 3000\n'

for input in escape close; do
    start_player
    window=$(player_window) || fail "$input: no player window appeared"
    sleep 0.5
    if [[ $input == escape ]]; then
        xdotool windowfocus --sync "$window" 2>/dev/null || true
        xdotool key --clearmodifiers Escape
    else
        "$SEND_CLOSE" "$window"
    fi
    sleep 0.5
    kill -0 "$player_pid" 2>/dev/null || fail "$input ended the player before its WAIT was over"
    wait_player 20
    ((status == 0)) || fail "$input: exit code $status"
    ((elapsed_ms >= 3000)) || fail "$input: ended after $elapsed_ms ms, inside WAIT 3000"
    echo "ok: $input during WAIT 3000, ended after $elapsed_ms ms with exit code 0"
done
