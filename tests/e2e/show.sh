# The show as it is built for the README's play command: the generators give the same bytes on a
# second run, every scene the script loads loads without a diagnostic, a frame of each scene through
# each of its cameras shows something, and a shortened script of the same scenes and tune plays to
# its end in the real player, showing the scenes inside the letterbox.
source "$E2E_LIB"
start_xvfb 640x480

"$OSTREL_GEN" "$work/show" || fail "ostrel-gen failed"
"$OSTREL_GEN" "$work/again" || fail "ostrel-gen failed on its second run"
diff -r "$work/show" "$work/again" >/dev/null || fail "ostrel-gen wrote different bytes on its second run"
cp "$DEMO_DIR/SCRIPT.TSS" "$work/show/"
"$OSTREL_TOOL" pack "$work/show" -o "$work/ZUVEDER.DAT" >/dev/null || fail "pack failed"

"$OSTREL_TOOL" check "$work/ZUVEDER.DAT" >"$work/check.out" 2>"$work/check.err" ||
    fail "check: $(cat "$work/check.out" "$work/check.err")"
# Errors are logged at level 3 and above; warnings name missing images, caches or line ends.
if grep -E '^\[ 0[3-9] \]|warning:' "$work/check.err"; then
    fail "check reported diagnostics"
fi
scenes=$(grep -c ': ok ' "$work/check.out")
((scenes == 4)) || fail "check loaded $scenes scenes: $(cat "$work/check.out")"
echo "ok: the show's $scenes scenes load without a diagnostic"

# SCENE TIME CAMERA: a moment of every scene through every camera the script uses.
for shot in "TITLE.LWS 120 1" "TITLE.LWS 700 2" "TORI.LWS 200 1" "TORI.LWS 200 2" "CITY.LWS 350 1" \
    "FLAG.LWS 250 1"; do
    read -r scene time camera <<<"$shot"
    out=$("$OSTREL_TOOL" render "$work/ZUVEDER.DAT" "$scene" --at "$time" --camera "$camera" \
        -o "$work/frame.png" --force 2>/dev/null) || fail "render $shot failed"
    percent=$(sed -n 's/.*, \([0-9]*\)% of the frame drawn$/\1/p' <<<"$out")
    # The letterbox bands are a quarter of the frame; the picture between them is filled.
    ((percent >= 70)) || fail "render $shot drew only ${percent:-no}% of the frame"
done
echo "ok: a frame of every scene and camera fills the picture"

# Every scene for 60 units (2 s) after the loading screen, the tune playing.
mkdir -p "$work/content"
cp "$work/show"/* "$work/content/"
pack_script $'LOADINGSTART\nLOAD TITLE.LWS 0\nLOAD TORI.LWS 1\nLOAD CITY.LWS 2\nLOAD FLAG.LWS 3\nLOADINGEND
LOADMUSIC 0 mus_ostrel.it\nRESETTIMER\nPLAYMUSIC 0 0 0 0\nPLAY 0 0 100 160 1\nPLAY 1 60 100 160 1
PLAY 2 120 300 360 1\nPLAY 3 180 200 260 1\nSTOPMUSIC 0'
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
# Two fades of 4.95 s and 240 units of scenes at least.
((elapsed_ms >= 17800)) || fail "ended after $elapsed_ms ms, before its scenes were over"
((scene_frames >= 10)) || fail "only $scene_frames readings of the window showed a scene in the letterbox"
echo "ok: the shortened show played in $elapsed_ms ms; $scene_frames readings showed a scene"
