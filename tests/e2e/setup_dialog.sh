# ostrel --setup, driven from the keyboard: Return takes the defaults (640x480 whatever the screen);
# Escape ends the player with 0 before its window ever appears; 800 x 600 with Fullscreen unticked
# gives an 800x600 window on a 1024x768 screen. Without a display to show the dialog on, or when
# the display goes away under it, the player says why and ends with 1.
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

start_setup
kill -TERM "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
wait_player 10
((status == 1)) || fail "display gone: exit code $status"
grep -q '^ostrel: the connection to the display was lost' "$work/stderr" || fail "display gone: no reason"
echo "ok: the display going away under the dialog: the reason on stderr, exit code 1"

# No display: none named, and one named where no server listens.
free=$((${DISPLAY#:} + 1))
while [[ -e /tmp/.X11-unix/X$free || -e /tmp/.X$free-lock ]]; do free=$((free + 1)); done
for display in "" ":$free"; do
    status=0
    (cd "$work/run" && export DISPLAY=$display WAYLAND_DISPLAY= GDK_BACKEND=x11 &&
        exec timeout 10 "$OSTREL" --setup) 2>"$work/stderr" || status=$?
    ((status == 1)) || fail "display '$display': exit code $status"
    grep -q '^ostrel: the setup dialog cannot be shown: ' "$work/stderr" || fail "display '$display': no reason"
done
echo "ok: no display for the dialog: the reason on stderr, exit code 1"
