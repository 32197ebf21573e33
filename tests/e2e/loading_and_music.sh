# The loading screen and the music commands in the real player with SDL's dummy audio driver:
# both fades run their full 150 units (4.95 s each) on the real clock with a real tune, a member
# whose bytes are no module is still found, and the script runs on to its end with exit code 0.
source "$E2E_LIB"
start_xvfb 640x480
mkdir -p "$work/content"
"$WRITE_TEST_PICTURE" "$work/content/tex_loading.jpg"
"$WRITE_TEST_MODULE" "$work/content/mus_ostrelload.it"
"$WRITE_TEST_MODULE" "$work/content/mus_song.mod"
printf 'not really a module' >"$work/content/mus_broken.xm"
pack_script $'LOADINGSTART\nLOADMUSIC 0 mus_song.mod\nLOADMUSIC 1 mus_broken.xm\nLOADINGEND\nRESETTIMER\nPLAYMUSIC 0 0 0 1\nWAIT 200\nSTOPMUSIC 0\nPLAYMUSIC 0 0 2 0\nKILLMUSIC 0\nKILLMUSIC 5\nPLAYMUSIC 200 0 0 1\nPLAYMUSIC 1 0 0 1\nWAIT 100'
start_player
wait_player 60
((status == 0)) || fail "exit code $status"
((elapsed_ms >= 9900 + 300)) || fail "ended after $elapsed_ms ms, before two 4.95 s fades and the waits were over"
echo "ok: loading screen and music commands ran to the end in $elapsed_ms ms"
