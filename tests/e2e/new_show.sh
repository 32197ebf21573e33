# The starter show as a new user meets it: new writes it, check and check --strict pass, a frame of
# the scene shows the box, and the player plays the folder to its end: the loading screen's two
# fades (9.9 s) and the ten-second PLAY, exit code 0 and nothing on stderr.
source "$E2E_LIB"
start_xvfb 640x480
"$OSTREL_TOOL" new "$work/myshow" >/dev/null || fail "new failed"
for file in SCRIPT.TSS SHOW.LWS box.lwo tex_loading.jpg mus_ostrelload.it mus_show.it; do
    [[ -s "$work/myshow/$file" ]] || fail "new wrote no $file"
done
"$OSTREL_TOOL" new "$work/myshow" 2>"$work/refused" && fail "new wrote into a folder that is not empty"
grep -q 'already exists and is not empty (use --force' "$work/refused" || fail "refusal: $(cat "$work/refused")"
out=$("$OSTREL_TOOL" check "$work/myshow" 2>/dev/null) || fail "check failed: $out"
[[ "$out" == "SHOW.LWS: ok "* ]] || fail "check said: $out"
strict=$("$OSTREL_TOOL" check --strict "$work/myshow" 2>/dev/null) || fail "check --strict failed: $strict"
[[ "$strict" == "$out" ]] || fail "check --strict found more: $strict"
drawn=$("$OSTREL_TOOL" render "$work/myshow" SHOW.LWS --at 5s -o "$work/frame.png" 2>/dev/null) ||
    fail "render failed"
[[ "$drawn" =~ ([0-9]+)%\ of ]] && ((BASH_REMATCH[1] > 0)) || fail "the box is not in the frame: $drawn"

start_player --windowed --datafile "$work/myshow"
wait_player 60
((status == 0)) || fail "exit code $status"
((elapsed_ms >= 9900 + 9900)) || fail "ended after $elapsed_ms ms, before the loading screen and the PLAY were over"
[[ ! -s "$work/stderr" ]] || fail "unexpected output on stderr"
echo "ok: the starter show checks clean ($out) and plays to its end in $elapsed_ms ms"
