# A script of comments and one WAIT ends by itself, after the wait, with exit code 0.
source "$E2E_LIB"
start_xvfb 640x480
pack_script $'; a comment\n;another\nWAIT 500\n; done'
start_player
wait_player 20
((status == 0)) || fail "exit code $status"
((elapsed_ms >= 500)) || fail "ended after $elapsed_ms ms, before its WAIT 500 was over"
[[ ! -s "$work/stderr" ]] || fail "unexpected output on stderr"
echo "ok: WAIT 500 ended by itself after $elapsed_ms ms"
