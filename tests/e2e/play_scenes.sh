# LOAD and PLAY in the real player: two scenes play one after the other on one clock, each through
# its camera inside the letterbox, and the script ends when the second window is over. Escape during
# a PLAY ends it after the frame in progress; the script still runs its later lines, every later
# PLAY returning at once, and the player exits 0 long before the windows it named were over.
source "$E2E_LIB"
start_xvfb 640x480
two_scene_content

# Red from clock 0 to 90 (2.97 s), then green to 180 (5.94 s).
pack_script $'LOAD scene_red.lws 0\nLOAD scene_green.lws 1\nRESETTIMER\nPLAY 0 0 0 90 1\nPLAY 1 90 0 90 1'
start_player
window=$(player_window) || fail "no player window appeared"
wait_for_picture "$window" "$red_left" 10
red_ms=$seen_ms
wait_for_picture "$window" "$green_right" 10 "$red_left"
green_ms=$seen_ms
# The red window is 2.97 s long; it may already have run for a while before it was first seen.
((green_ms - red_ms >= 1500 && green_ms - red_ms <= 4500)) ||
    fail "green followed red after $((green_ms - red_ms)) ms, not about 3 s"
wait_player 20
((status == 0)) || fail "exit code $status"
((elapsed_ms >= 5940)) || fail "ended after $elapsed_ms ms, before both 90-unit windows were over"
echo "ok: red scene, then green scene $((green_ms - red_ms)) ms later, ended after $elapsed_ms ms"

# Escape while the first of two long windows plays. The third LOAD must succeed for the script to
# reach its WAIT, which is longer than the player takes to shut down (a few hundred ms), so the end
# comes at least that long after Escape; the second PLAY must draw nothing.
pack_script $'LOAD scene_red.lws 0\nLOAD scene_green.lws 1\nRESETTIMER\nPLAY 0 0 0 300 1\nLOAD scene_third.lws 2\nPLAY 1 0 0 600 1\nWAIT 1500'
start_player
window=$(player_window) || fail "escape: no player window appeared"
wait_for_picture "$window" "$red_left" 10
xdotool windowfocus --sync "$window" 2>/dev/null || true
# Taken before the key goes out, so the time from it to the end is never shorter than the show's.
escape_ms=$(now_ms)
xdotool key --clearmodifiers Escape
while kill -0 "$player_pid" 2>/dev/null; do
    got=$(picture "$window" "${points[@]}")
    [[ -z "$got" || "$got" == "$red_left" ]] || fail "escape: the window showed $got after Escape"
    (($(now_ms) - escape_ms < 10000)) || fail "escape: the player still ran 10 s after Escape"
    sleep 0.05
done
wait_player 1
ended_ms=$((started_ms + elapsed_ms))
((status == 0)) || fail "escape: exit code $status"
((ended_ms - escape_ms >= 1500)) || fail "escape: ended $((ended_ms - escape_ms)) ms after Escape, before WAIT 1500"
((ended_ms - escape_ms <= 5000)) || fail "escape: ended as late as $((ended_ms - escape_ms)) ms after Escape"
echo "ok: Escape ended the show $((ended_ms - escape_ms)) ms later with exit code 0"
