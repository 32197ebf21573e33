# The show as it is built for the README's play command: the generators give the same bytes on a
# second run, the script and every line of its scenes pass the strict check, every scene the script
# loads loads without a diagnostic with all eight kinds of actor able to read their lines, a frame
# of each scene through each of its cameras shows something, a frame of every section shows its
# effect, and a shortened script of the same scenes and tune plays to its end in the real player,
# showing the scenes inside the letterbox.
source "$E2E_LIB"
start_xvfb 640x480

"$OSTREL_GEN" "$work/show" || fail "ostrel-gen failed"
"$OSTREL_GEN" "$work/again" || fail "ostrel-gen failed on its second run"
diff -r "$work/show" "$work/again" >/dev/null || fail "ostrel-gen wrote different bytes on its second run"
cp "$DEMO_DIR/SCRIPT.TSS" "$work/show/"
"$OSTREL_TOOL" pack "$work/show" -o "$work/ZUVEDER.DAT" >/dev/null || fail "pack failed"

# --strict: the script and every line of every scene read as written, nothing passed over.
"$OSTREL_TOOL" check "$work/ZUVEDER.DAT" --actors --strict >"$work/check.out" 2>"$work/check.err" ||
    fail "check: $(cat "$work/check.out" "$work/check.err")"
if grep -E '^[^ ]+:[0-9]+: ' "$work/check.out"; then
    fail "check reported lines of the script or the scenes"
fi
# Errors are logged at level 3 and above; warnings name missing images, caches or line ends.
if grep -E '^\[ 0[3-9] \]|warning:' "$work/check.err"; then
    fail "check reported diagnostics"
fi
scenes=$(grep -c ': ok ' "$work/check.out")
((scenes == 5)) || fail "check loaded $scenes scenes: $(cat "$work/check.out")"
echo "ok: the show's $scenes scenes load without a diagnostic"
if grep -q 'parsed=no' "$work/check.out"; then
    fail "actors could not read their lines: $(grep 'parsed=no' "$work/check.out")"
fi
for keyword in ACTCAM ACTBAMM ACTMOD ACTSFX ACTFADE ACTPIP ACTSPS ACTMVOL; do
    grep -q ": actor $keyword item=.* parsed=yes" "$work/check.out" || fail "no scene of the show has an $keyword actor"
done
echo "ok: all eight kinds of actor appear and read their lines"

# SCENE TIME CAMERA: a moment of every scene through every camera the script uses.
for shot in "TITLE.LWS 120 1" "TITLE.LWS 700 2" "TORI.LWS 200 1" "TORI.LWS 200 2" "CITY.LWS 350 1" \
    "CITY.LWS 900 2" "FLAG.LWS 250 1" "FLAG.LWS 700 2" "RINGS.LWS 300 1"; do
    read -r scene time camera <<<"$shot"
    out=$("$OSTREL_TOOL" render "$work/ZUVEDER.DAT" "$scene" --at "$time" --camera "$camera" \
        -o "$work/frame.png" --force 2>/dev/null) || fail "render $shot failed"
    percent=$(sed -n 's/.*, \([0-9]*\)% of the frame drawn$/\1/p' <<<"$out")
    # The letterbox bands are a quarter of the frame; the picture between them is filled.
    ((percent >= 70)) || fail "render $shot drew only ${percent:-no}% of the frame"
done
echo "ok: a frame of every scene and camera fills the picture"

# stats SCENE TIMES CAMERA INDEX X Y W H: draws the scene at TIMES (in order, actors keeping their
# state) and prints "R G B SD WARM" of the rectangle in the frame drawn at the INDEX-th time (from 0).
stats() {
    local out="$work/fx%d.png" # a pattern only when there are several times
    [[ $2 == *,* ]] || out="$work/fx0.png"
    "$OSTREL_TOOL" render "$work/ZUVEDER.DAT" "$1" --at "$2" --camera "$3" -o "$out" --force \
        >/dev/null 2>&1 || fail "render $1 at $2 failed"
    "$FRAME_STATS" "$work/fx$4.png" "$5" "$6" "$7" "$8" || fail "frame_stats on $1 at $2 failed"
}
# The picture between the letterbox bands.
picture=(0 60 640 360)

# Opening: the title fades in from black.
read -r red green blue _ _ <<<"$(stats TITLE.LWS 15 1 0 "${picture[@]}")"
((red + green + blue < 90)) || fail "the opening is not faded: mean colour $red $green $blue at 15"
read -r red green blue _ _ <<<"$(stats TITLE.LWS 150 1 0 "${picture[@]}")"
((red + green + blue > 200)) || fail "the title is still dark at 150: mean colour $red $green $blue"
echo "ok: the opening fades in from black"

# The tori: the screen behind them shows the scene live, not its flat dark blue card (13 20 56).
read -r red _ _ spread _ <<<"$(stats TORI.LWS 150 1 0 135 150 45 60)"
((red > 60 && spread > 20)) || fail "the screen through the first camera shows its card: red $red, spread $spread"
read -r red _ _ spread _ <<<"$(stats TORI.LWS 311 2 0 200 70 240 75)"
((red > 60 && spread > 20)) || fail "the screen through the second camera shows its card: red $red, spread $spread"
echo "ok: the tori's screen shows the scene through both cameras"

# The city: at the second pattern (232.7) the street lets go of the lanterns and a firework bursts.
read -r _ _ _ before_spread before_warm <<<"$(stats CITY.LWS 230,234,238 1 0 290 160 140 140)"
read -r _ _ _ burst_spread burst_warm <<<"$(stats CITY.LWS 230,234,238 1 2 290 160 140 140)"
[[ ${before_warm%.*} -lt 3 && ${burst_warm%.*} -ge 5 && $burst_spread -gt $((before_spread + 10)) ]] ||
    fail "no firework over the street: warm ${before_warm}% then ${burst_warm}%, spread $before_spread then $burst_spread"
read -r _ _ _ _ street_before <<<"$(stats CITY.LWS 230,234,238 1 0 280 345 160 60)"
read -r _ _ _ _ street_after <<<"$(stats CITY.LWS 230,234,238 1 2 280 345 160 60)"
[[ ${street_before%.*} -lt 5 && ${street_after%.*} -ge 20 ]] ||
    fail "no lanterns in the street: warm ${street_before}% then ${street_after}%"
echo "ok: the city's firework bursts and its lanterns rise"

# The breakdown: leaves fall into the sky over the flag.
read -r _ _ _ _ sky_before <<<"$(stats FLAG.LWS 1 1 0 0 60 640 100)"
read -r _ _ _ _ sky_after <<<"$(stats FLAG.LWS 200 1 0 0 60 640 100)"
[[ ${sky_before%.*} -lt 6 && ${sky_after%.*} -ge 7 ]] ||
    fail "no leaves in the flag's sky: warm ${sky_before}% then ${sky_after}%"
echo "ok: leaves fall over the flag"

# The second chorus over the roofs comes up out of deep blue.
read -r red green blue _ _ <<<"$(stats CITY.LWS 700 2 0 "${picture[@]}")"
((blue > red + green && red + green + blue < 120)) ||
    fail "the second chorus does not open in deep blue: mean colour $red $green $blue at 700"
read -r red green blue spread _ <<<"$(stats CITY.LWS 760 2 0 "${picture[@]}")"
((spread > 20)) || fail "the roofs are still covered at 760: mean colour $red $green $blue, spread $spread"
echo "ok: the second chorus fades in from deep blue"

# The bridge: out of violet into a tunnel lit in colour, whiting out into the climax.
read -r red green blue _ _ <<<"$(stats RINGS.LWS 1 1 0 "${picture[@]}")"
((red > green + 15 && blue > green + 40 && red + green + blue < 150)) ||
    fail "the bridge does not open in violet: mean colour $red $green $blue at 1"
read -r red green blue spread _ <<<"$(stats RINGS.LWS 300 1 0 "${picture[@]}")"
((spread > 20 && red > green + 10 && blue > green + 10)) ||
    fail "the tunnel is not lit in magenta: mean colour $red $green $blue, spread $spread at 300"
read -r red green blue _ _ <<<"$(stats RINGS.LWS 698 1 0 "${picture[@]}")"
((red + green + blue > 600)) || fail "the bridge does not flash white into the climax: $red $green $blue"
echo "ok: the bridge opens in violet, lit in colour, and flashes into the climax"

# The climax: a flash on its first crash and at each of its patterns (the second at 698), between
# them the picture itself; white at its end.
read -r red green blue _ _ <<<"$(stats TITLE.LWS 467 2 0 "${picture[@]}")"
((red + green + blue > 540)) || fail "no flash at the climax's start: mean colour $red $green $blue"
read -r _ _ _ before _ <<<"$(stats TITLE.LWS 690 2 0 "${picture[@]}")"
read -r red green blue after _ <<<"$(stats TITLE.LWS 698 2 0 "${picture[@]}")"
((before > 25 && red + green + blue > 600 && after < 15)) ||
    fail "no flash on the climax's second pattern: spread $before, then $red $green $blue spread $after"
read -r red green blue _ _ <<<"$(stats TITLE.LWS 1163 2 0 "${picture[@]}")"
((red + green + blue > 600)) || fail "the climax does not white out at its end: $red $green $blue"
echo "ok: the climax flashes on its crashes and whites out at its end"

# The coda at the flag: out of a warm glow, ending in black.
read -r red green blue _ _ <<<"$(stats FLAG.LWS 467 2 0 "${picture[@]}")"
((red > blue + 80 && green > blue + 30)) || fail "the coda does not open in a warm glow: $red $green $blue"
read -r red green blue spread _ <<<"$(stats FLAG.LWS 560 2 0 "${picture[@]}")"
((spread > 20)) || fail "the coda is still covered at 560: $red $green $blue spread $spread"
read -r red green blue _ _ <<<"$(stats FLAG.LWS 930 2 0 "${picture[@]}")"
((red + green + blue < 15)) || fail "the show does not end in black: mean colour $red $green $blue"
echo "ok: the coda opens in a warm glow and the show ends in black"

# Every scene for 60 units (2 s) after the loading screen, the tune playing.
mkdir -p "$work/content"
cp "$work/show"/* "$work/content/"
pack_script $'LOADINGSTART\nLOAD TITLE.LWS 0\nLOAD TORI.LWS 1\nLOAD CITY.LWS 2\nLOAD FLAG.LWS 3\nLOAD RINGS.LWS 4\nLOADINGEND
LOADMUSIC 0 mus_ostrel.it\nRESETTIMER\nPLAYMUSIC 0 0 0 0\nPLAY 0 0 100 160 1\nPLAY 1 60 100 160 1
PLAY 2 120 300 360 1\nPLAY 3 180 200 260 1\nPLAY 4 240 200 260 1\nSTOPMUSIC 0'
start_player
window=$(player_window) || fail "no player window appeared"
# A scene frame: the four corners of the picture drawn, the two bands black.
points=("20,70" "620,70" "20,410" "620,410" "320,20" "320,460")
scene_frames=0
while kill -0 "$player_pid" 2>/dev/null; do
    if pixels=$("$SAMPLE_PIXELS" "$window" "${points[@]}" 2>/dev/null); then
        read -r -a words <<<"$pixels"
        if ((${#words[@]} == 6)) && [[ ${words[0]} != 000000 && ${words[1]} != 000000 && ${words[2]} != 000000 &&
            ${words[3]} != 000000 && ${words[4]} == 000000 && ${words[5]} == 000000 ]]; then
            scene_frames=$((scene_frames + 1))
        fi
    fi
    (($(now_ms) - started_ms < 60000)) || fail "the shortened show still ran after 60 s"
    sleep 0.1
done
wait_player 5
((status == 0)) || fail "exit code $status"
# Two fades of 4.95 s and 300 units of scenes at least.
((elapsed_ms >= 19700)) || fail "ended after $elapsed_ms ms, before its scenes were over"
((scene_frames >= 10)) || fail "only $scene_frames readings of the window showed a scene in the letterbox"
echo "ok: the shortened show played in $elapsed_ms ms; $scene_frames readings showed a scene"
