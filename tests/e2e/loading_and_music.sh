# The loading screen and the music commands in the real player: both fades run their full
# 150 units (4.95 s each) on the real clock, the tune's member is found even though its bytes are
# no module, and the script runs on to its end with exit code 0.
source "$E2E_LIB"
start_xvfb 640x480
mkdir -p "$work/content"
"$WRITE_TEST_PICTURE" "$work/content/tex_loading.jpg"
printf 'not really a module' >"$work/content/mus_ostrelload.it"
printf 'another non-module' >"$work/content/mus_song.xm"
pack_script $'LOADINGSTART\nLOADMUSIC 0 mus_song.xm\nLOADINGEND\nRESETTIMER\nPLAYMUSIC 0 0 0 1\nWAIT 200\nSTOPMUSIC 0\nPLAYMUSIC 0 0 2 0\nKILLMUSIC 0\nKILLMUSIC 5\nPLAYMUSIC 200 0 0 1\nWAIT 100'
start_player
wait_player 60
((status == 0)) || fail "exit code $status"
((elapsed_ms >= 9900 + 300)) || fail "ended after $elapsed_ms ms, before two 4.95 s fades and the waits were over"
echo "ok: loading screen and music commands ran to the end in $elapsed_ms ms"
