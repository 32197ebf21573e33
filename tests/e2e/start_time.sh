# --from in the real player: the show starts at a later show time, its first frame there the one
# a capture writes there, and nothing of what comes before is ever shown; the rest of the show then
# plays in real time, and --startup-times says how long the way there took. The preview's keys pressed
# on the way there count from the start time.
source "$E2E_LIB"
start_xvfb 640x480
two_scene_content

# Red from clock 0 to 90 (2.97 s), then green to 300 (9.9 s).
pack_script $'LOAD scene_red.lws 0\nLOAD scene_green.lws 1\nRESETTIMER\nPLAY 0 0 0 90 1\nPLAY 1 90 0 210 1'
"$OSTREL_TOOL" capture "$work/run/ZUVEDER.DAT" -o "$work/capture" --from 4 --to 4.1 >/dev/null 2>&1 ||
    fail "capture --from 4 failed"
want=$("$COMPARE_CAPTURE" pixels "$work/capture/frame00000.png" "${points[@]}")
[[ "$(picture_of_words $want)" == "$green_right" ]] || fail "the capture at 4 s shows $want"

start_player --windowed --from 4 --startup-times
window=$(player_window) || fail "no player window appeared"
# Only black may come before the green scene: the red one lies before the start time.
wait_for_picture "$window" "$green_right" 10 "$black"
# The scene holds still, so every frame of it is the capture's frame, pixel for pixel.
seen=$("$SAMPLE_PIXELS" "$window" "${points[@]}")
[[ "$seen" == "$want" ]] || fail "the player shows $seen where the capture at 4 s has $want"
wait_player 20
((status == 0)) || fail "exit code $status"
# The 5.9 s left of the green window play in real time; the 4 s before them do not.
((elapsed_ms >= 5000 && elapsed_ms < 9900)) || fail "ended after $elapsed_ms ms, not about 5.9 s"
grep -q '^startup: first frame at the start time [0-9]* ms after the loading screen$' "$work/stderr" ||
    fail "no start-time line from --startup-times"
echo "ok: started at 4 s on the capture's frame, ended after $elapsed_ms ms"

# Keys pressed while the show is still on its way to --from count from there, as after a jump. The
# loading screen takes show time too (about 9.9 s, its frames counted in steps as a capture counts
# them), so the red runs from about 9.9 s to 12.9 s and the green from there to 19.8 s: three seconds
# back from 18, pressed early in the loading screen, land in the green. Counted from how far the way
# had got (a second or two), they would land at the start and the red would come.
"$WRITE_TEST_PICTURE" "$work/content/tex_loading.jpg"
"$WRITE_TEST_MODULE" "$work/content/mus_ostrelload.it"
pack_script $'LOADINGSTART\nLOAD scene_red.lws 0\nLOAD scene_green.lws 1\nLOADINGEND\nRESETTIMER\nPLAY 0 0 0 90 1\nPLAY 1 90 0 210 1'
start_player --windowed --dev --from 18
window=$(player_window) || fail "no player window appeared"
press Left Left Left
landed=
for _ in $(seq 600); do
    landed=$(picture "$window" "${points[@]}")
    [[ "$landed" == "$green_right" || "$landed" == "$red_left" ]] && break
    sleep 0.05
done
[[ "$landed" == "$green_right" ]] || fail "three seconds back from 18 on the way there showed $landed, not the green"
press Escape
wait_player 10
echo "ok: keys pressed on the way to --from 18 counted from 18"

# The show maker's restart: with --dev the way to the start time passes the loading screen's fades
# unseen, so nothing but black comes before the red at 11 s (without --dev the loading picture fades
# in and out first).
start_player --windowed --dev --from 11
window=$(player_window) || fail "no player window appeared"
wait_for_picture "$window" "$red_left" 20 "$black"
press Escape
wait_player 10
echo "ok: --dev --from 11 showed nothing of the loading screen before the red"
