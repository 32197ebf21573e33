# The demo clock counts from the start of the process: a WAIT before the first PLAY uses up part of
# the PLAY's window, as any time before the first frame does. Here PLAY's window ends at clock 150,
# 4.95 s after the start; a clock that started at the first frame would play it all after the WAIT,
# ending after 7.95 s.
source "$E2E_LIB"
start_xvfb 640x480
mkdir -p "$work/content"
"$WRITE_TEST_SCENES" "$work/content"
pack_script $'LOAD scene_red.lws 0\nWAIT 3000\nPLAY 0 0 0 150 1'
start_player
wait_player 20
((status == 0)) || fail "exit code $status"
((elapsed_ms >= 4950)) || fail "ended after $elapsed_ms ms, before the clock reached 150"
((elapsed_ms < 6900)) || fail "ended after $elapsed_ms ms: the WAIT did not count towards the PLAY"
echo "ok: WAIT 3000 then PLAY to 150 ended after $elapsed_ms ms"
