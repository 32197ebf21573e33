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

# start_player [ARGUMENT...]: runs the player in $work/run with the arguments; sets started_ms.
start_player() {
    mkdir -p "$work/run"
    started_ms=$(now_ms)
    (cd "$work/run" && exec "$OSTREL" "$@") 2>"$work/stderr" &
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

# press_return_in WINDOW: answers a message box the way a viewer does, once it has had time to map.
press_return_in() {
    sleep 0.3
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool key --clearmodifiers Return
}

# picture WINDOW POINT...: the window's pixels at the points ("X,Y" inside it) as one letter each,
# in their order: r red, g green, m red and blue half and half, c green and blue half and half,
# k black, ? anything else. Prints nothing when the window cannot be read.
picture() {
    local pixels
    pixels=$("$SAMPLE_PIXELS" "$@" 2>/dev/null) || return 0
    picture_of_words $pixels
}

# picture_of_words RRGGBB...: the same letters for colours already read.
picture_of_words() {
    local word r g b code=
    for word in "$@"; do
        r=$((16#${word:0:2})) g=$((16#${word:2:2})) b=$((16#${word:4:2}))
        if ((r > 200 && g < 40 && b < 40)); then code+=r
        elif ((g > 200 && r < 40 && b < 40)); then code+=g
        elif ((r > 110 && r < 145 && g < 30 && b > 110 && b < 145)); then code+=m
        elif ((r < 30 && g > 110 && g < 145 && b > 110 && b < 145)); then code+=c
        elif ((r < 30 && g < 30 && b < 30)); then code+=k
        else code+='?'
        fi
    done
    echo "$code"
}

# wait_for_picture WINDOW CODE SECONDS [ALLOWED...]: polls the picture of WINDOW at the points in
# the array $points until it is CODE; meanwhile only the allowed pictures may appear (none given:
# anything), and a failed reading counts as none. Fails when the player ends first. Sets seen_ms.
wait_for_picture() {
    local window=$1 want=$2 deadline=$(($(now_ms) + $3 * 1000)) allowed=("${@:4}") got ok a
    while :; do
        got=$(picture "$window" "${points[@]}")
        [[ "$got" == "$want" ]] && { seen_ms=$(now_ms); return 0; }
        if [[ -n "$got" ]] && ((${#allowed[@]} > 0)); then
            ok=0
            for a in "${allowed[@]}"; do [[ "$got" == "$a" ]] && ok=1; done
            ((ok)) || fail "the window showed $got while $want was awaited"
        fi
        [[ -z "$player_pid" ]] || kill -0 "$player_pid" 2>/dev/null ||
            fail "the player ended before the window showed $want (last: $got)"
        (($(now_ms) < deadline)) || fail "the window never showed $want (last: $got)"
        sleep 0.05
    done
}

# press KEY...: the keys typed into the player's window $window, as a viewer types them.
press() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers "$@"
}

# hold_for MS CODE: the picture of $window at the points in $points stays CODE for MS milliseconds
# (a failed reading counts as none); $case, when set, names the case in the failure.
hold_for() {
    local until=$(($(now_ms) + $1)) got
    while (($(now_ms) < until)); do
        got=$(picture "$window" "${points[@]}")
        [[ -z "$got" || "$got" == "$2" ]] || fail "${case:+$case: }the window showed $got while $2 was held"
        sleep 0.05
    done
}

# two_scene_content: the red and the green test scenes written into $work/content, and where and
# how to sample them: the middle of the left and the right half, the same two columns just inside
# the top and bottom of the 640x360 picture, and in the top and bottom bands; the red quad on the
# left and the green one on the right as picture reads them there, and a black window.
two_scene_content() {
    mkdir -p "$work/content"
    "$WRITE_TEST_SCENES" "$work/content"
    points=("160,240" "480,240" "160,64" "480,64" "160,415" "480,415" "160,30" "480,30" "160,450" "480,450")
    red_left=rkrkrkkkkk
    green_right=kgkgkgkkkk
    black=kkkkkkkkkk
}
