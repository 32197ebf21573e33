# Shared by the end-to-end scripts: a private Xvfb, a scratch folder, datafiles packed with
# ostrel-tool, and the player started and timed in the background.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

work=$(mktemp -d)
xvfb_pid=
player_pid=
cleanup() {
    # KILL: a player stuck behind a message box would hold a polite request forever.
    [[ -n "$player_pid" ]] && kill -KILL "$player_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill -KILL "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A copy of the player, alone in its folder: the build's own beside it holds the show's datafile,
# which the player would fall back to wherever a test leaves its datafile out.
cp "$OSTREL" "$work/ostrel"
OSTREL="$work/ostrel"

fail() {
    echo "FAIL: $*" >&2
    [[ -f "$work/stderr" ]] && { echo "--- player stderr:" >&2; cat "$work/stderr" >&2; }
    exit 1
}

# start_xvfb WIDTHxHEIGHT: a fresh X server on a free display number; exports DISPLAY.
start_xvfb() {
    start_private_xvfb "$work" "$1" || fail "Xvfb did not start"
}

# pack_script TEXT: a datafile in $work/run holding SCRIPT.TSS with TEXT (lines given with \n,
# stored with CR LF).
pack_script() {
    mkdir -p "$work/content" "$work/run"
    printf '%s' "$1" | sed 's/$/\r/' >"$work/content/SCRIPT.TSS"
    "$OSTREL_TOOL" pack "$work/content" -o "$work/run/ZUVEDER.DAT" --force >/dev/null
}

now_ms() { date +%s%3N; }

# start_player: runs the player in $work/run; sets started_ms.
start_player() {
    mkdir -p "$work/run"
    started_ms=$(now_ms)
    (cd "$work/run" && exec "$OSTREL") 2>"$work/stderr" &
    player_pid=$!
}

# wait_player SECONDS: waits for the player to exit; sets status and elapsed_ms.
wait_player() {
    local deadline=$(($(now_ms) + $1 * 1000))
    while kill -0 "$player_pid" 2>/dev/null; do
        (($(now_ms) < deadline)) || fail "the player did not end within $1 s"
        sleep 0.05
    done
    status=0
    wait "$player_pid" || status=$?
    elapsed_ms=$(($(now_ms) - started_ms))
    player_pid=
}

# player_window: the id of the player's visible window, waiting for it to appear.
player_window() {
    timeout 15 xdotool search --sync --onlyvisible --name '^Ostrel V1\.2$' | head -n 1
}

# window_named TITLE: the id of a top-level window with exactly that title, waiting up to 15 s.
# (Some windows, like message boxes, carry their title only in a form xdotool does not search.)
window_named() {
    local tries id
    for tries in $(seq 150); do
        id=$(xwininfo -root -children 2>/dev/null | awk -v t="\"$1\":" '$2 == t || index($0, t) {print $1; exit}')
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
