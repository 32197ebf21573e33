# Actors in the real player: a scene whose nulls carry a sprite animation and a fade plays through
# its camera; the window shows the red plate under the half-opaque blue fade, the sprite's green
# under the same fade right of the middle, and black bands; the player ends when the window is over.
source "$E2E_LIB"
start_xvfb 640x480
mkdir -p "$work/content"
"$WRITE_ACTOR_SCENES" "$work/content"

# The plate left of the middle, the sprite right of it, the top band, the bottom band.
points=("160,240" "480,240" "160,30" "480,450")
# Each pixel as m (red and blue mixed half and half), c (green and blue so), k (black) or ?.
picture() {
    local pixels
    pixels=$("$SAMPLE_PIXELS" "$window" "${points[@]}" 2>/dev/null) || return 0
    local code word r g b
    code=
    for word in $pixels; do
        r=$((16#${word:0:2})) g=$((16#${word:2:2})) b=$((16#${word:4:2}))
        if ((r > 110 && r < 145 && g < 30 && b > 110 && b < 145)); then code+=m
        elif ((r < 30 && g > 110 && g < 145 && b > 110 && b < 145)); then code+=c
        elif ((r < 30 && g < 30 && b < 30)); then code+=k
        else code+='?'
        fi
    done
    echo "$code"
}

"$OSTREL_TOOL" check "$work/content" actors.lws --actors >"$work/check" || fail "check failed: $(cat "$work/check")"
grep -q "actors.lws: actor ACTBAMM item=1 phase=post parsed=yes" "$work/check" || fail "no sprite actor: $(cat "$work/check")"
grep -q "actors.lws: actor ACTFADE item=2 phase=post parsed=yes" "$work/check" || fail "no fade actor: $(cat "$work/check")"

# The sprite's images are uploaded by LOADINGEND (no loading screen needed for that). The window is
# 150 units: 4.95 s.
pack_script $'LOAD actors.lws 0\nLOADINGEND\nRESETTIMER\nPLAY 0 0 0 150 1'
start_player
window=$(player_window) || fail "no player window appeared"
deadline=$(($(now_ms) + 10000))
while :; do
    got=$(picture)
    [[ "$got" == mckk ]] && break
    (($(now_ms) < deadline)) || fail "the window never showed the faded plate and sprite (last: $got)"
    sleep 0.05
done
wait_player 20
((status == 0)) || fail "exit code $status"
((elapsed_ms >= 4950)) || fail "ended after $elapsed_ms ms, before the 150-unit window was over"
echo "ok: fade and sprite shown, ended after $elapsed_ms ms"
