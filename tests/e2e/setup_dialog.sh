# ostrel --setup, driven from the keyboard: Return takes the defaults (640x480 whatever the screen);
# Escape ends the player with 0 before its window ever appears; 800 x 600 with Fullscreen unticked
# gives an 800x600 window on a 1024x768 screen.
source "$E2E_LIB"
start_xvfb 1024x768
pack_script $'WAIT 2000\n'

# start_setup ARGS...: the player with the dialog; sets dialog to the dialog's window.
start_setup() {
    mkdir -p "$work/run"
    started_ms=$(now_ms)
    (cd "$work/run" && exec "$OSTREL" --setup "$@") 2>"$work/stderr" &
    player_pid=$!
    dialog=$(window_named 'ROVIZ V3 Engine [Dialog to be fixed]') || fail "no setup dialog"
    sleep 0.5
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
}

window_size() {
    xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

start_setup --windowed
xdotool key --clearmodifiers Return
window=$(player_window) || fail "Return: no player window"
[[ $(window_size "$window") == 640x480 ]] || fail "Return: the window is $(window_size "$window")"
wait_player 20
((status == 0)) || fail "Return: exit code $status"
echo "ok: Return plays at 640x480"

start_setup
xdotool key --clearmodifiers Escape
wait_player 5
((status == 0)) || fail "Escape: exit code $status"
! xwininfo -root -children | grep -q '"Ostrel V1.2"' || fail "Escape: the engine's window appeared"
echo "ok: Escape ends with 0 and no engine window"

start_setup
# Alt+R reaches the resolution list: one entry down from 640 x 480 is 800 x 600. Alt+F unticks
# Fullscreen, Alt+G presses Go!.
xdotool key --clearmodifiers alt+r Down alt+f alt+g
window=$(player_window) || fail "800x600: no player window"
[[ $(window_size "$window") == 800x600 ]] || fail "800x600: the window is $(window_size "$window")"
wait_player 20
((status == 0)) || fail "800x600: exit code $status"
echo "ok: 800 x 600 without fullscreen gives an 800x600 window"
