# A missing datafile is reported and the player still ends normally; a datafile whose header is
# broken ends the show quietly; a datafile whose directory is garbage neither crashes nor hangs.
source "$E2E_LIB"
start_xvfb 640x480

# Missing: the message box must be answered before the player can end.
mkdir -p "$work/run"
start_player
box=$(window_named 'ROVIZ exception') ||
    fail "no message box for the missing datafile"
press_return_in "$box"
wait_player 20
((status == 0)) || fail "missing datafile: exit code $status"
grep -q 'ROVIZ exception: Data not present error, maybe error in file.' "$work/stderr" ||
    fail "missing datafile: message not on stderr"
echo "ok: missing datafile reported, exit code 0"

# Broken header: the magic is wrong, so nothing is found and the show ends without a word.
pack_script $'WAIT 5000\n'
printf 'XPF' | dd of="$work/run/ZUVEDER.DAT" conv=notrunc status=none
start_player
wait_player 20
((status == 0)) || fail "broken header: exit code $status"
((elapsed_ms < 5000)) || fail "broken header: the script ran anyway"
[[ ! -s "$work/stderr" ]] || fail "broken header: unexpected output on stderr"
echo "ok: broken header ends quietly"

# Garbage directory: a valid header claiming a directory of random bytes.
{
    printf 'TPF\x02\x00\x00\x01\x00\x00\x00\x00\x00\x00'
    head -c 256 /dev/urandom
    head -c 4096 /dev/urandom
} >"$work/run/ZUVEDER.DAT"
start_player
wait_player 20
((status == 0)) || fail "garbage directory: exit code $status"
echo "ok: garbage directory ends cleanly"
