# The player's --dev keys under a real window: Space holds the picture and the clock (the show takes
# up where it stopped), "." moves a paused show on, and without --dev the keys change nothing.
source "$E2E_LIB"
start_xvfb 640x480
two_scene_content

# Red from clock 0 to 90 (2.97 s), then green to 300 (9.9 s).
pack_script $'LOAD scene_red.lws 0\nLOAD scene_green.lws 1\nRESETTIMER\nPLAY 0 0 0 90 1\nPLAY 1 90 0 210 1'


# Space one second into the red window, then five seconds, longer than the red window lasts.
# paused: the red picture holds, and after the second Space the 2 s of red that were left still
# play before the green. plain (no --dev): Space is any key, the green comes on time.
for case in paused plain; do
    if [[ $case == paused ]]; then start_player --windowed --dev; else start_player --windowed; fi
    window=$(player_window) || fail "$case: no player window appeared"
    wait_for_picture "$window" "$red_left" 10 "$black"
    red_ms=$seen_ms
    sleep 1
    press space
    if [[ $case == paused ]]; then
        hold_for 5000 "$red_left"
        press space
        resumed_ms=$(now_ms)
        wait_for_picture "$window" "$green_right" 10 "$red_left"
        # About 2 s of red were left, less however long the key took to arrive; a clock that ran on
        # through the pause would have ended the red before the second Space.
        ((seen_ms - resumed_ms >= 1000)) ||
            fail "paused: green $((seen_ms - resumed_ms)) ms after resuming, the red window had about 2 s left"
        echo "ok: paused 5 s, green $((seen_ms - resumed_ms)) ms after resuming"
    else
        wait_for_picture "$window" "$green_right" 10 "$red_left"
        ((seen_ms - red_ms < 4000)) || fail "plain: green $((seen_ms - red_ms)) ms after red: Space paused"
        echo "ok: without --dev Space changes nothing, green $((seen_ms - red_ms)) ms after red"
    fi
    press Escape
    wait_player 10
    ((status == 0)) || fail "$case: exit code $status"
done

# Steps: paused at once, 100 presses of "." (3.3 s of show time at 1/30 s each) carry the show
# over the red window's end at 2.97 s, in far less than the real time it would take to get there;
# each press is one step, so 70 of them (2.33 s) stay inside the red.
start_player --windowed --dev
window=$(player_window) || fail "steps: no player window appeared"
wait_for_picture "$window" "$red_left" 10 "$black"
press space
case=steps
hold_for 500 "$red_left"
press --delay 20 $(printf 'period %.0s' $(seq 70))
hold_for 1000 "$red_left"
press --delay 20 $(printf 'period %.0s' $(seq 30))
wait_for_picture "$window" "$green_right" 3 "$red_left"
hold_for 1000 "$green_right"
press Escape
wait_player 10
echo "ok: 70 steps stayed in the red, 100 reached the green and held it"

# Jumps, on red to 2.97 s and green to 19.8 s: both scenes hold still, so the frame a jump lands on
# is the capture's frame there whatever the real clock did. Paused first, so each jump lands paused
# and its frame stays to be read.
pack_script $'LOAD scene_red.lws 0\nLOAD scene_green.lws 1\nRESETTIMER\nPLAY 0 0 0 90 1\nPLAY 1 90 0 510 1'
"$OSTREL_TOOL" capture "$work/run/ZUVEDER.DAT" -o "$work/capture" --from 4 --to 4.1 --force >/dev/null 2>&1 ||
    fail "capture --from 4 failed"
want=$("$COMPARE_CAPTURE" pixels "$work/capture/frame00000.png" "${points[@]}")
[[ "$(picture_of_words $want)" == "$green_right" ]] || fail "the capture at 4 s shows $want"
case=jumps
start_player --windowed --dev
window=$(player_window) || fail "jumps: no player window appeared"
wait_for_picture "$window" "$red_left" 10 "$black"
press space
# Four seconds on from under a second in: inside the green.
press Right Right Right Right
wait_for_picture "$window" "$green_right" 5 "$red_left"
hold_for 1000 "$green_right"
seen=$("$SAMPLE_PIXELS" "$window" "${points[@]}")
[[ "$seen" == "$want" ]] || fail "jumps: the player shows $seen where the capture at 4 s has $want"
# Back two seconds (the script runs again from its top): inside the red again, and held.
press Left Left
wait_for_picture "$window" "$red_left" 5 "$green_right"
hold_for 1000 "$red_left"
# Ten on, then Home: the green, then the red of the show's start.
press Next
wait_for_picture "$window" "$green_right" 5 "$red_left"
press Home
wait_for_picture "$window" "$red_left" 5 "$green_right"
# Resumed at the start, the red plays its full window again.
press space
resumed_ms=$(now_ms)
wait_for_picture "$window" "$green_right" 10 "$red_left"
((seen_ms - resumed_ms >= 2500)) || fail "jumps: green $((seen_ms - resumed_ms)) ms after resuming at the start"
press Escape
wait_player 10
((status == 0)) || fail "jumps: exit code $status"
echo "ok: jumps landed on the capture's frame at 4 s, back into the red, on and home"

# --loop 2-5 over red to 2.97 s and green after it: red, green, and at 5 s back to the red; "\"
# clears the loop, and the green then stays past where the loop ended.
case=loop
start_player --windowed --dev --loop 2-5
window=$(player_window) || fail "loop: no player window appeared"
wait_for_picture "$window" "$red_left" 10 "$black"
wait_for_picture "$window" "$green_right" 5 "$red_left"
wait_for_picture "$window" "$red_left" 3 "$green_right"
wait_for_picture "$window" "$green_right" 3 "$red_left"
wait_for_picture "$window" "$red_left" 3 "$green_right"
wait_for_picture "$window" "$green_right" 3 "$red_left"
press backslash
hold_for 3000 "$green_right"
press Escape
wait_player 10
((status == 0)) || fail "loop: exit code $status"
echo "ok: the loop came back to the red twice and let the green run on once cleared"

# F1 over a paused frame: the overlay's text lights pixels in the top-left corner, black in both
# scenes, and F1 again takes it away.
case=overlay
start_player --windowed --dev
window=$(player_window) || fail "overlay: no player window appeared"
wait_for_picture "$window" "$red_left" 10 "$black"
press space
corner=()
for y in 6 8 10 12; do for x in $(seq 4 3 124); do corner+=("$x,$y"); done; done
lit() { picture "$window" "${corner[@]}" | tr -d 'k' | wc -c; }
hold_for 300 "$red_left"
(($(lit) <= 1)) || fail "overlay: the corner is not black before F1"
press F1
sleep 0.5
shown=$(lit)
((shown > 10)) || fail "overlay: F1 lit only $((shown - 1)) of ${#corner[@]} corner pixels"
press F1
sleep 0.5
(($(lit) <= 1)) || fail "overlay: the text stayed after the second F1"
press Escape
wait_player 10
echo "ok: F1 lit $((shown - 1)) of ${#corner[@]} corner pixels, and the second F1 cleared them"
