# The player's --verbose on a show whose object is missing: the engine's line naming the object and
# the script line the show stops at, on stderr; the exit code and the silence without the option
# stay as they are.
source "$E2E_LIB"
start_xvfb 640x480
"$OSTREL_TOOL" new "$work/show" >/dev/null || fail "new failed"
rm "$work/show/box.lwo"
# Without the loading screen the stop comes at once.
printf 'LOAD SHOW.LWS 0\r\nPLAY 0 0 0 30 1\r\n' >"$work/show/SCRIPT.TSS"

start_player --windowed --datafile "$work/show"
wait_player 30
quiet_status=$status
[[ ! -s "$work/stderr" ]] || fail "the player without --verbose wrote to stderr"

start_player --windowed --datafile "$work/show" --verbose
wait_player 30
((status == quiet_status)) || fail "exit code $status with --verbose, $quiet_status without"
grep -q 'File "box.lwo" not found' "$work/stderr" || fail "no line names the missing object"
grep -qF "SCRIPT.TSS:1: the script stops at 'LOAD SHOW.LWS 0': SHOW.LWS does not load" "$work/stderr" ||
    fail "no line names the script line the show stopped at"
echo "ok: --verbose names the missing object and the stopping line; exit code $status as without it"
