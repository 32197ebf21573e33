# Actors in the real player: a scene whose nulls carry a sprite animation and a fade plays through
# its camera; the window shows the red plate under the half-opaque blue fade, the sprite's green
# under the same fade right of the middle, and black bands; the player ends when the window is over.
source "$E2E_LIB"
start_xvfb 640x480
mkdir -p "$work/content"
"$WRITE_ACTOR_SCENES" "$work/content"

# The plate left of the middle, the sprite right of it, the top band, the bottom band.
points=("160,240" "480,240" "160,30" "480,450")

"$OSTREL_TOOL" check "$work/content" actors.lws --actors >"$work/check" || fail "check failed: $(cat "$work/check")"
grep -q "actors.lws: actor ACTBAMM item=1 phase=post parsed=yes" "$work/check" || fail "no sprite actor: $(cat "$work/check")"
grep -q "actors.lws: actor ACTFADE item=2 phase=post parsed=yes" "$work/check" || fail "no fade actor: $(cat "$work/check")"

# The sprite's images are uploaded by LOADINGEND (no loading screen needed for that). The window is
# 150 units: 4.95 s.
pack_script $'LOAD actors.lws 0\nLOADINGEND\nRESETTIMER\nPLAY 0 0 0 150 1'
start_player
window=$(player_window) || fail "no player window appeared"
# The plate and the sprite under the fade (red and blue, green and blue, half and half each), the
# bands black.
wait_for_picture "$window" mckk 10
wait_player 20
((status == 0)) || fail "exit code $status"
((elapsed_ms >= 4950)) || fail "ended after $elapsed_ms ms, before the 150-unit window was over"
echo "ok: fade and sprite shown, ended after $elapsed_ms ms"
