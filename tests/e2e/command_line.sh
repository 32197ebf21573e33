# The player's command line: --help and --version answer without a window, a bad option is refused
# with exit code 2 before any window opens, --datafile plays a datafile or an unpacked folder and
# refuses anything else at once, and without it ZUVEDER.DAT is found beside the program when the
# working directory has none.
source "$E2E_LIB"
start_xvfb 640x480

"$OSTREL" --help | grep -q -- '--datafile PATH' || fail "--help does not describe --datafile"
[[ $("$OSTREL" --version) == "Ostrel V1.2" ]] || fail "--version says '$("$OSTREL" --version)'"
status=0
"$OSTREL" --bogus 2>"$work/stderr" || status=$?
((status == 2)) || fail "a bad option: exit code $status"
grep -q "unknown option '--bogus'" "$work/stderr" && grep -q '^usage: ostrel' "$work/stderr" ||
    fail "a bad option: no reason and usage on stderr"
! xwininfo -root -children | grep -q '"Ostrel V1.2"' || fail "a bad option opened a window"
echo "ok: --help, --version and a bad option"

# A device would be read without end and a FIFO would block the mount: one line, exit code 1.
mkfifo "$work/fifo"
for special in /dev/zero "$work/fifo"; do
    status=0
    timeout 10 "$OSTREL" --datafile "$special" 2>"$work/stderr" || status=$?
    ((status == 1)) || fail "--datafile $special: exit code $status"
    [[ $(<"$work/stderr") == "ostrel: --datafile $special: not a regular file or a folder" ]] ||
        fail "--datafile $special: no reason on stderr"
done
! xwininfo -root -children | grep -q '"Ostrel V1.2"' || fail "a special --datafile opened a window"
echo "ok: --datafile refuses a device and a FIFO"

# played_from ARGS...: runs the player from an empty folder; it must play the one-line WAIT script.
played_from() {
    mkdir -p "$work/empty"
    started_ms=$(now_ms)
    (cd "$work/empty" && exec "$@") 2>"$work/stderr" &
    player_pid=$!
    wait_player 20
    ((status == 0)) || fail "$*: exit code $status"
    ((elapsed_ms >= 1000)) || fail "$*: ended after $elapsed_ms ms without playing WAIT 1000"
    [[ ! -s "$work/stderr" ]] || fail "$*: unexpected stderr"
}
pack_script $'WAIT 1000\n'
played_from "$OSTREL" --windowed --datafile "$work/run/ZUVEDER.DAT"
played_from "$OSTREL" --datafile="$work/content"
mkdir -p "$work/bin"
cp "$OSTREL" "$work/bin/ostrel"
cp "$work/run/ZUVEDER.DAT" "$work/bin/"
played_from "$work/bin/ostrel"
echo "ok: a datafile, a folder and the datafile beside the program"
