# The window is titled "Ostrel V1.2" with a client area of the configured 640x480. On a larger
# screen the show still plays and ends normally (the picture is scaled into the window).
source "$E2E_LIB"
start_xvfb 640x480
pack_script $'WAIT 2500\n'
start_player
window=$(player_window) || fail "no player window appeared"
sleep 0.5
name=$(xdotool getwindowname "$window")
[[ "$name" == "Ostrel V1.2" ]] || fail "title is '$name'"
info=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$info")
height=$(awk '/Height:/ {print $2}' <<<"$info")
[[ "$width" == 640 && "$height" == 480 ]] || fail "client area is ${width}x${height}"
wait_player 20
((status == 0)) || fail "exit code $status"
echo "ok: title and 640x480 client area"

kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
start_xvfb 1024x768
start_player
window=$(player_window) || fail "no player window on the 1024x768 screen"
wait_player 20
((status == 0)) || fail "1024x768 screen: exit code $status"
echo "ok: plays on a 1024x768 screen"
