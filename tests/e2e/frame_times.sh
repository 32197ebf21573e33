# The player's --frame-times: one line per presented frame after a header, each with the show time,
# the frame's duration in microseconds and the scene slot drawn; frames before the PLAY window
# opens show no scene (-1), the frames of the window show its slot, and show time never runs back;
# a stop signal loses none of the lines written so far, and a reader that goes away ends nothing.
source "$E2E_LIB"
start_xvfb 640x480
"$OSTREL_TOOL" new "$work/show" >/dev/null || fail "new failed"
# Slot 3, so that a slot written as 0 by mistake shows; the window opens after 15 units of waiting.
printf 'LOAD SHOW.LWS 3\r\nPLAY 3 15 0 30 1\r\n' >"$work/show/SCRIPT.TSS"

start_player --windowed --datafile "$work/show" --frame-times "$work/frames.txt"
wait_player 30
((status == 0)) || fail "exit code $status"
[[ -s "$work/frames.txt" ]] || fail "no frame-times file"
[[ "$(head -n 1 "$work/frames.txt")" == "# show_time frame_us scene_slot" ]] || fail "no header line"

awk 'NR == 1 { next }
    NF != 3 || $1 !~ /^[0-9]+\.[0-9]+$/ || $2 !~ /^[0-9]+$/ || $3 !~ /^-?[0-9]+$/ { print "bad line " NR ": " $0; bad = 1 }
    $1 + 0 < last { print "show time runs back at line " NR; bad = 1 }
    { last = $1 + 0 }
    $3 == -1 { waiting++ }
    $3 == 3 { shown++; if ($1 + 0 < 15) { print "slot drawn before its window at line " NR; bad = 1 } }
    $3 != -1 && $3 != 3 { print "unexpected slot at line " NR ": " $0; bad = 1 }
    END {
        if (waiting == 0) { print "no frame before the window"; bad = 1 }
        if (shown < 5) { print "only " shown + 0 " frames of the scene"; bad = 1 }
        exit bad
    }' "$work/frames.txt" || fail "frame-times lines wrong"

start_player --windowed --datafile "$work/show" --frame-times "$work/no/such/folder/frames.txt"
wait_player 30
((status == 1)) || fail "exit code $status for an unwritable file"
grep -q "frame-times" "$work/stderr" || fail "no line says the file cannot be written"
# A stop signal ends the player at once; the lines buffered until then are still written out. A
# short scene and then a wait: fewer lines than fill the buffer, every one of them only in it.
printf 'LOAD SHOW.LWS 3\r\nPLAY 3 0 0 3 1\r\nWAIT 10000\r\n' >"$work/show/SCRIPT.TSS"
start_player --windowed --datafile "$work/show" --frame-times "$work/stopped.txt"
player_window >/dev/null || fail "no player window appeared"
sleep 1
kill -TERM "$player_pid"
wait_player 5
((status == 143)) || fail "exit code $status after SIGTERM"
[[ "$(head -n 1 "$work/stopped.txt")" == "# show_time frame_us scene_slot" ]] ||
    fail "the lines before SIGTERM were lost: $(wc -l <"$work/stopped.txt") lines"
(($(wc -l <"$work/stopped.txt") > 1)) || fail "no frame line before SIGTERM"
[[ -z "$(tail -c 1 "$work/stopped.txt")" ]] || fail "the last line before SIGTERM is cut short"

# A reader of the record that goes away (here at once) does not end the show: the player plays on.
printf 'LOAD SHOW.LWS 3\r\nPLAY 3 0 0 30 1\r\n' >"$work/show/SCRIPT.TSS"
start_player --windowed --datafile "$work/show" --frame-times >(:)
wait_player 30
((status < 128)) || fail "exit code $status when the record's reader went away"
# A full disk: the show plays, but the record is incomplete, so the player says so and ends 1.
start_player --windowed --datafile "$work/show" --frame-times /dev/full
wait_player 30
((status == 1)) || fail "exit code $status for a record the disk could not take"
grep -q "frame-times /dev/full: cannot write" "$work/stderr" || fail "no line says the record was not written"
echo "ok: --frame-times writes one line per frame with time, duration and slot, keeps them at a stop signal and"
echo "    outlives a reader that goes away"
