# The window is titled "Ostrel V1.2" with a client area of the configured 640x480. On a larger
# screen the window covers it and the picture is scaled into it.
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

# A larger screen and no window manager: nobody acts on the fullscreen request, so the player sizes
# its window itself and scales the whole 640x480 picture, letterbox bands included, by 1.6 to fill
# the screen. Sampled on the screen itself: in the left half (the red quad) and the right half
# (black) at the picture's middle and just inside its top and bottom, and in both bands.
start_xvfb 1024x768
mkdir -p "$work/content"
"$WRITE_TEST_SCENES" "$work/content"
pack_script $'LOAD scene_red.lws 0\nRESETTIMER\nPLAY 0 0 0 150 1'
start_player
window=$(player_window) || fail "no player window on the 1024x768 screen"
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
points=("256,384" "768,384" "256,104" "768,104" "256,664" "768,664" "256,48" "768,48" "256,720" "768,720")
want=rkrkrkkkkk
wait_for_picture "$root" "$want" 10
info=$(xwininfo -id "$window")
geometry=$(awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}' <<<"$info")
[[ "$geometry" == 1024x768+0+0 ]] || fail "the fullscreen window is $geometry, not the whole screen"
wait_player 20
((status == 0)) || fail "1024x768 screen: exit code $status"
echo "ok: on a 1024x768 screen without a window manager the window covers it and shows the whole picture"
