# The player on Wayland with SDL's wayland driver and Mesa's software renderer, under private Weston
# compositors (pixman renderer).
# - Weston's headless back end offers no seat, and SDL 2.26's wayland driver crashes while starting
#   on a compositor without one: the player finds that out first, says so in one line and exits 1.
# - Weston's X11 back end, nested in a private 1280x720 Xvfb, has a seat: fullscreen, the 640x480
#   picture is scaled by 1.5 into the middle of the output with black bars beside it and black
#   letterbox bands, read back from the window Weston draws its output into; the show ends by
#   itself with exit code 0.
# - No compositor at all: one line from SDL's own reason, exit 1.
source "$E2E_LIB"
unset DISPLAY
export SDL_VIDEODRIVER=wayland LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"

weston_pid=
trap '[[ -n "$weston_pid" ]] && kill -KILL "$weston_pid" 2>/dev/null; cleanup' EXIT
# start_weston BACKEND: a compositor on socket ostrel-test; --idle-time=0 keeps its output lit.
start_weston() {
    weston --backend="$1" --use-pixman --width=1280 --height=720 --socket=ostrel-test --no-config \
        --idle-time=0 >"$work/weston.log" 2>&1 &
    weston_pid=$!
    export WAYLAND_DISPLAY=ostrel-test
    for _ in $(seq 100); do
        weston-info >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    cat "$work/weston.log" >&2
    fail "Weston ($1) did not start"
}
stop_weston() {
    kill -KILL "$weston_pid"
    wait "$weston_pid" 2>/dev/null || true
    weston_pid=
}

# expect_no_window PATTERN: the player ends with 1 and one line on stderr matching PATTERN.
expect_no_window() {
    start_player
    wait_player 15
    ((status == 1)) || fail "exit code $status, not 1, when no window can be opened"
    lines=$(wc -l <"$work/stderr")
    ((lines == 1)) && grep -q "$1" "$work/stderr" || fail "expected one line saying why on stderr, got: $(cat "$work/stderr")"
}

mkdir -p "$work/content"
"$WRITE_TEST_SCENES" "$work/content"
# 150 units: 4.95 s of a red quad over the left part of the picture.
pack_script $'LOAD scene_red.lws 0\nRESETTIMER\nPLAY 0 0 0 150 1'

# 1. Headless: no seat.
start_weston headless-backend.so
expect_no_window "^ostrel: the show's window cannot be opened: wayland: the compositor offers no seat"
echo "ok: under headless Weston, no crash: $(cat "$work/stderr")"
stop_weston

# 2. Nested in X: the show plays fullscreen with the aspect kept.
start_xvfb 1280x720
start_weston x11-backend.so
output=$(xwininfo -root -children | awk '/"Weston Compositor/ {print $1; exit}')
[[ -n "$output" ]] || fail "no Weston output window on the X server"
# The player must take the Wayland road alone.
x_display=$DISPLAY
unset DISPLAY
start_player
# The picture spans x 160 to 1120; its 60-row bands are 90 rows high on the output. Points: inside
# the quad and to its right at the picture's middle, just inside its top and bottom, in both bands,
# and in the bars beside the picture.
points=("400,360" "880,360" "400,98" "880,98" "400,622" "880,622" "400,45" "880,45" "400,675" "880,675"
    "80,360" "1200,360")
want=rkrkrkkkkkkk
# The output window is on the X server the compositor draws into.
DISPLAY=$x_display wait_for_picture "$output" "$want" 15
wait_player 30
((status == 0)) || fail "exit code $status on Wayland"
echo "ok: fullscreen on Wayland, the picture scaled by 1.5 between black bars and bands, exit 0 after $elapsed_ms ms"
stop_weston

# 3. No compositor to talk to.
export WAYLAND_DISPLAY=no-such-compositor
expect_no_window "^ostrel: the show's window cannot be opened: wayland: "
echo "ok: without a compositor: $(cat "$work/stderr")"
