# The player's reload under --dev with a folder datafile: a saved object changes the picture
# without a restart, paused or running, within 2 s (a second is the aim; the slack is for a busy
# machine); a broken save keeps the last good picture and says why on stderr; the next good save is
# taken; a changed script runs again to the same show time; a file nothing uses reloads nothing, and
# a flood of saves of one file reloads once; a save with which the script would stop is refused;
# the folder deleted and made again is watched again; paused, a refused save leaves the paused frame
# exactly as it was.
source "$E2E_LIB"
start_xvfb 640x480
two_scene_content
show="$work/content"
# The left quad at half green and half blue: "c" where the red one was.
cyan_left=ckckckkkkk

# write_script TEXT: SCRIPT.TSS of the folder, lines stored with CR LF, saved as editors save: a
# temporary file renamed over the old one.
write_script() {
    printf '%s' "$1" | sed 's/$/\r/' >"$show/.SCRIPT.TSS.swp"
    mv "$show/.SCRIPT.TSS.swp" "$show/SCRIPT.TSS"
}

# save_quad red|green R G B: that scene's object in a new colour, saved the same way; sets saved_ms.
save_quad() {
    "$WRITE_TEST_SCENES" --quad "$1" "$show/.$1.lwo.tmp" "$2" "$3" "$4" || fail "cannot write $1.lwo"
    saved_ms=$(now_ms)
    mv "$show/.$1.lwo.tmp" "$show/$1.lwo"
}


# reason_pixels: how many pixels of the bottom-left corner, in the letterbox's black band, are lit:
# the reload's reason is written there while a file is refused.
reason_pixels() {
    local spots=() x y
    for x in $(seq 4 2 200); do for y in $(seq 462 2 476); do spots+=("$x,$y"); done; done
    "$SAMPLE_PIXELS" "$window" "${spots[@]}" | tr ' ' '\n' | grep -E '^[0-9a-f]{6}$' | grep -vc '^000000$' || true
}

# wait_for_stderr PATTERN SECONDS: the player says it.
wait_for_stderr() {
    local deadline=$(($(now_ms) + $2 * 1000))
    until grep -q -- "$1" "$work/stderr"; do
        (($(now_ms) < deadline)) || fail "stderr never said \"$1\""
        sleep 0.05
    done
}

# Red until 2.97 s, then green.
write_script $'LOAD scene_red.lws 0\nLOAD scene_green.lws 1\nRESETTIMER\nPLAY 0 0 0 90 1\nPLAY 1 90 0 9000 1'
start_player --windowed --dev --datafile "$show"
window=$(player_window) || fail "no player window appeared"
wait_for_picture "$window" "$red_left" 10 "$black"

# Paused in the red: the saved object redraws the paused frame, and the show stays paused past the
# red window's end until Space.
press space
hold_for 500 "$red_left"
save_quad red 0 0.5 0.5
wait_for_picture "$window" "$cyan_left" 2 "$red_left"
echo "ok: paused, the changed object on the screen $((seen_ms - saved_ms)) ms after the save"
hold_for 3000 "$cyan_left"
press space
wait_for_picture "$window" "$green_right" 5 "$cyan_left"
echo "ok: still paused after the reload, the green came after Space"

# Running: the green object recoloured, with a file nothing uses saved beside it.
save_quad green 0 0.5 0.5
echo notes >"$show/notes.txt"
wait_for_picture "$window" "kckckckkkk" 2 "$green_right"
echo "ok: running, the changed object on the screen $((seen_ms - saved_ms)) ms after the save"

# A truncated object: the last good picture stays, the reason is on stderr, the player runs on.
head -c 40 "$show/red.lwo" >"$show/.green.lwo.tmp"
mv "$show/.green.lwo.tmp" "$show/green.lwo"
wait_for_stderr "reload: green.lwo: " 5
hold_for 1500 "kckckckkkk"
grep "reload: green.lwo: " "$work/stderr" | grep -v reloaded || fail "no reason given for the broken object"
lit=$(reason_pixels)
((lit > 10)) || fail "the reason is not on the screen ($lit pixels lit)"
echo "ok: a broken object kept the last good picture, the reason on the screen"

# Fixed again, in a flood of saves a few milliseconds apart: one reload takes the last of them.
for colour in 0.2 0.4 0.6 0.8 1; do
    "$WRITE_TEST_SCENES" --quad green "$show/.flood-$colour" 0 "$colour" 0 || fail "cannot write green.lwo"
done
saved_ms=$(now_ms)
# One process renames them all, as a tool saving in a burst would: separate mv processes may be
# further apart than the quiet time on a busy machine.
perl -e 'rename($_, $ARGV[0]) or exit 1 for @ARGV[1 .. $#ARGV]' "$show/green.lwo" "$show"/.flood-{0.2,0.4,0.6,0.8,1} ||
    fail "the flood of saves failed"
wait_for_picture "$window" "$green_right" 2 "kckckckkkk"
echo "ok: the fixed object on the screen $((seen_ms - saved_ms)) ms after the last save"
lit=$(reason_pixels)
((lit == 0)) || fail "the reason stays on the screen after the fix ($lit pixels lit)"
sleep 1
reloads=$(grep -c "reload: green.lwo: reloaded" "$work/stderr" || true)
((reloads == 2)) || fail "green.lwo reloaded $reloads times for two saves and one flood"
grep -q "notes.txt" "$work/stderr" && fail "a file nothing uses was reloaded"

# The script now plays the red scene to the end: it runs again to the same show time.
write_script $'LOAD scene_red.lws 0\nLOAD scene_green.lws 1\nRESETTIMER\nPLAY 0 0 0 9000 1'
saved_ms=$(now_ms)
wait_for_picture "$window" "$cyan_left" 2 "$green_right"
echo "ok: the changed script on the screen $((seen_ms - saved_ms)) ms after the save"

# A script whose run would stop (a misspelt LOAD, so the PLAY of its slot finds it empty) is
# refused with check's reason: the preview goes on with the last good script.
write_script $'LAOD scene_red.lws 0\nLOAD scene_green.lws 1\nRESETTIMER\nPLAY 0 0 0 9000 1'
wait_for_stderr "reload: SCRIPT.TSS: line 4: scene slot 0 is empty (no earlier LOAD filled it)" 5
hold_for 1500 "$cyan_left"
lit=$(reason_pixels)
((lit > 10)) || fail "the script's reason is not on the screen ($lit pixels lit)"
echo "ok: a script that would stop was refused, the preview goes on"

# The folder deleted and made again: said so, then watched again, and saves are seen as before.
cp -a "$show" "$work/content.kept"
rm -rf "$show"
wait_for_stderr "reload: $show: the folder is gone" 5
cp -a "$work/content.kept" "$show"
wait_for_stderr "reload: $show: watched again" 5
save_quad red 1 0 0
wait_for_picture "$window" "$red_left" 3 "$cyan_left"
echo "ok: the folder made again is watched, a save on the screen $((seen_ms - saved_ms)) ms after it"

# A scene saved with LF line ends loads empty, and the PLAY of its camera would stop the script.
tr -d '\r' <"$show/scene_red.lws" >"$show/.scene_red.lws.tmp"
mv "$show/.scene_red.lws.tmp" "$show/scene_red.lws"
wait_for_stderr "reload: scene_red.lws: no line ends in CR LF" 5
hold_for 1500 "$red_left"
echo "ok: a scene with LF line ends was refused, the preview goes on"

press Escape
wait_player 10
((status == 0)) || fail "exit code $status"

# A show of a quad that slides left by about 22 pixels a second, paused: a refused save runs the show
# again and draws the paused frame exactly as it was, twice over; three steps then move the quad.
write_script $'LOAD scene_sliding.lws 0\nRESETTIMER\nPLAY 0 0 0 90000 1'
start_player --windowed --dev --datafile "$show"
window=$(player_window) || fail "no player window appeared"
points=("100,240")
wait_for_picture "$window" r 10
press space
sleep 0.5
row=()
for x in $(seq 0 399); do row+=("$x,240"); done
paused=$("$SAMPLE_PIXELS" "$window" "${row[@]}") || fail "cannot read the paused frame"
for save in 1 2; do
    head -c 40 "$show/green.lwo" >"$show/.red.lwo.tmp"
    mv "$show/.red.lwo.tmp" "$show/red.lwo"
    deadline=$(($(now_ms) + 5000))
    until (($(grep -c "reload: red.lwo: .*last good version stays" "$work/stderr" || true) >= save)); do
        (($(now_ms) < deadline)) || fail "refused save $save: stderr never gave the reason"
        sleep 0.05
    done
    sleep 0.7 # the run again to the paused frame
    again=$("$SAMPLE_PIXELS" "$window" "${row[@]}") || fail "cannot read the frame drawn again"
    [[ "$again" == "$paused" ]] || fail "refused save $save: the paused frame was drawn again otherwise"
done
press period period period
sleep 0.5
stepped=$("$SAMPLE_PIXELS" "$window" "${row[@]}") || fail "cannot read the stepped frame"
[[ "$stepped" != "$paused" ]] || fail "three steps did not move the quad, so the check above proves nothing"
echo "ok: paused, two refused saves drew the paused frame again exactly"
press Escape
wait_player 10
((status == 0)) || fail "exit code $status"
