# Capture: a short show (a sliding plate under a growing fade, a module, a sample fired at 2 s)
# captured twice to folders gives the same bytes; its frames are what render draws at the same show
# times, its sound is what mix makes of the module until the sample comes in, on the very frame;
# an MP4 capture has the streams, size, rate and duration asked for; errors leave nothing behind;
# Ctrl+C keeps a playable file.
source "$E2E_LIB"
mkdir -p "$work/content"
"$WRITE_CAPTURE_SHOW" "$work/content"
"$OSTREL_TOOL" pack "$work/content" -o "$work/show.dat" >/dev/null

# Frames 15 to 89 of the show (0.5 s to 3 s at 30 frames/s).
for run in a b; do
    "$OSTREL_TOOL" capture "$work/show.dat" -o "$work/$run" --from 0.5 --to 3 >/dev/null 2>"$work/stderr" ||
        fail "capture $run failed"
done
count=$(ls "$work/a" | grep -c '^frame[0-9]\{5\}\.png$')
((count == 75)) || fail "75 frames expected, got $count"
[[ -f "$work/a/sound.wav" ]] || fail "no sound.wav"
# 75 frames of 1470 stereo 16-bit samples, after the 44-byte header.
size=$(stat -c %s "$work/a/sound.wav")
((size == 44 + 75 * 1470 * 4)) || fail "sound.wav has $size bytes"
diff -r "$work/a" "$work/b" >/dev/null || fail "two captures of one datafile differ"

# Written frame k is presented frame 15 + k, at clock 33 ms units: (15 + k) * 1000 / 30 / 33.
for k in 0 10 40 74; do
    at=$(awk -v f=$((15 + k)) 'BEGIN { printf "%.6f", f * 1000 / 30 / 33 }')
    "$OSTREL_TOOL" render "$work/show.dat" capture.lws --at "$at" -o "$work/render$k.png" >/dev/null 2>&1 ||
        fail "render --at $at failed"
    file=$(printf 'frame%05d.png' "$k")
    read -r differing maxdiff < <("$COMPARE_CAPTURE" png "$work/a/$file" "$work/render$k.png" | tr -c '0-9\n' ' ')
    ((differing == 0)) || fail "$file differs from render --at $at in $differing pixels (by up to $maxdiff)"
done

# The module alone from the show's start; the capture starts 0.5 s (22050 samples) into it.
"$OSTREL_TOOL" mix "$work/show.dat" song.mod --seconds 3 -o "$work/mix.wav" >/dev/null
# Up to the sample: frames 15 to 59, 66150 samples.
read -r correlation _ < <("$COMPARE_CAPTURE" wav "$work/a/sound.wav" "$work/mix.wav" 22050 0 66150 |
    sed 's/correlation=\([0-9.]*\) maxdiff=\([0-9]*\)/\1 \2/')
awk -v c="$correlation" 'BEGIN { exit !(c >= 0.999) }' || fail "sound before the sample correlates $correlation with mix"
# The sample lands with frame 60 (2 s): nothing of it in frame 59, plainly there in frame 60.
read -r _ before < <("$COMPARE_CAPTURE" wav "$work/a/sound.wav" "$work/mix.wav" 22050 64680 1470 | tr -c '0-9.\n' ' ')
read -r _ after < <("$COMPARE_CAPTURE" wav "$work/a/sound.wav" "$work/mix.wav" 22050 66150 1470 | tr -c '0-9.\n' ' ')
((before < 200 && after > 5000)) || fail "the sample does not start with frame 60 (difference $before before, $after after)"

# MP4 of the 16:9 band, 1 s to 3 s.
"$OSTREL_TOOL" capture "$work/show.dat" -o "$work/show.mp4" --size 640x360 --from 1 --to 3 >/dev/null 2>"$work/stderr" ||
    fail "MP4 capture failed"
probe() { ffprobe -v error -select_streams "$1" -show_entries "stream=$2" -of default=noprint_wrappers=1:nokey=1 "$work/show.mp4"; }
[[ "$(probe v codec_name)" == h264 ]] || fail "video stream is not H.264"
[[ "$(probe a codec_name)" == aac ]] || fail "sound stream is not AAC"
[[ "$(probe v width,height | tr '\n' x)" == 640x360x ]] || fail "video is $(probe v width,height | tr '\n' ' ')"
[[ "$(probe v r_frame_rate)" == 30/1 ]] || fail "frame rate $(probe v r_frame_rate)"
[[ "$(probe v pix_fmt)" == yuv420p ]] || fail "pixel format $(probe v pix_fmt)"
duration=$(probe v duration)
awk -v d="$duration" 'BEGIN { exit !(d > 2 - 1/30 && d < 2 + 1/30) }' || fail "video lasts $duration s, not 2"

# Errors: one line, exit 1, nothing under the output name and no temporary left beside it.
expect_error() {
    local name=$1 pattern=$2
    shift 2
    status=0
    "$@" >/dev/null 2>"$work/stderr" || status=$?
    ((status == 1)) || fail "$name: exit code $status"
    grep -q "$pattern" "$work/stderr" || fail "$name: message was $(cat "$work/stderr")"
}
expect_error "existing output" "already exists" "$OSTREL_TOOL" capture "$work/show.dat" -o "$work/a" --to 1
expect_error "no datafile" "cannot mount" "$OSTREL_TOOL" capture "$work/none.dat" -o "$work/c" --to 1
expect_error "no folder" "cannot create" "$OSTREL_TOOL" capture "$work/show.dat" -o "$work/no/such/c" --to 1
mkdir "$work/nopath"
expect_error "no ffmpeg" "package ffmpeg" env PATH="$work/nopath" "$OSTREL_TOOL" capture "$work/show.dat" \
    -o "$work/nopath/c.mp4" --to 1
[[ -z "$(ls -A "$work/nopath")" ]] || fail "a failed capture left $(ls -A "$work/nopath")"
[[ ! -e "$work/c" ]] || fail "a failed capture left $work/c"
ls -A "$work" | grep -q '^\.' && fail "a temporary was left: $(ls -A "$work" | grep '^\.')"

# --force replaces an earlier capture.
"$OSTREL_TOOL" capture "$work/show.dat" -o "$work/a" --to 0.5 --force >/dev/null 2>&1 || fail "--force failed"
count=$(ls "$work/a" | grep -c '^frame')
((count == 15)) || fail "--force left $count frames"

# Ctrl+C during a long show: exit 130 and an MP4 that plays what was written.
printf 'LOADMUSIC 0 song.mod\r\nLOAD capture.lws 0\r\nRESETTIMER\r\nPLAYMUSIC 0 0 0 1\r\nPLAY 0 0 0 100000 1\r\n' \
    >"$work/content/SCRIPT.TSS"
"$OSTREL_TOOL" pack "$work/content" -o "$work/long.dat" >/dev/null
"$OSTREL_TOOL" capture "$work/long.dat" -o "$work/long.mp4" >/dev/null 2>"$work/stderr" &
capture_pid=$!
sleep 4
kill -INT "$capture_pid"
status=0
wait "$capture_pid" || status=$?
((status == 130)) || fail "interrupted capture ended with $status"
frames=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 "$work/long.mp4")
((frames > 0)) || fail "the interrupted capture holds no playable frames"
echo "ok: identical captures, frames as rendered, sound as mixed, MP4 as asked ($frames frames before Ctrl+C)"
