# Capture: a short show (a sliding plate under a growing fade, a module, a sample fired at 2 s)
# captured twice to folders gives the same bytes; its frames are what render draws at the same show
# times, its sound is what mix makes of the module until the sample comes in, on the very frame;
# an MP4 capture has the streams, size, rate and duration asked for; outputs get the umask's modes;
# errors leave nothing behind; a finished capture that cannot take its name is kept and named; a
# failing, dying or stalled ffmpeg is a failed capture even when SIGCHLD was ignored by whoever
# started the tool; a stop before the first frame leaves nothing; Ctrl+C keeps a playable file, and
# a second Ctrl+C ends the tool and its encoder at once and leaves nothing; an output named like one
# of ffmpeg's protocols is a plain file.
source "$E2E_LIB"
umask 022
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
modes=$(stat -c %a "$work/a" "$work/a/frame00000.png" "$work/a/sound.wav" "$work/show.mp4" | tr '\n' ' ')
[[ "$modes" == "755 644 644 644 " ]] || fail "folder, frame, sound and MP4 have modes $modes under umask 022"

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
expect_error "sound past a WAV" "holds at most 6:45:47" "$OSTREL_TOOL" capture "$work/show.dat" -o "$work/c" \
    --from 10 --to 24400
mkdir "$work/taken.mp4"
expect_error "MP4 onto a folder" "is a folder" "$OSTREL_TOOL" capture "$work/show.dat" -o "$work/taken.mp4" \
    --to 1 --force
[[ -z "$(ls -A "$work/taken.mp4")" ]] || fail "the folder under the MP4's name was touched"
rmdir "$work/taken.mp4"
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
[[ -z "$(ls -A "$work" | grep '^\.')" ]] || fail "--force left $(ls -A "$work" | grep '^\.')"

# frames DIR: how many frames a folder capture holds.
frames() { ls "$1" | grep -c '^frame[0-9]\{5\}\.png$'; }
# kept: the temporary that the last message names as holding the finished capture.
kept() { sed -n 's/.*the finished capture is kept as //p' "$work/stderr"; }
# wait_for GLOB: the first path matching GLOB, once one appears (up to 20 s).
wait_for() {
    local tries
    for tries in $(seq 400); do
        compgen -G "$1" | head -n 1 | grep . && return 0
        sleep 0.05
    done
    fail "nothing like $1 appeared"
}

# A rename that fails (here every one, as on a failing disk) loses nothing: the earlier capture is
# whole where it was, the new one is kept under its temporary name.
status=0
LD_PRELOAD="$INJECT_FAULT" OSTREL_INJECT=rename "$OSTREL_TOOL" capture "$work/show.dat" -o "$work/a" --to 1 \
    --force >/dev/null 2>"$work/stderr" || status=$?
((status == 1)) || fail "a failed rename: exit code $status"
(($(frames "$work/a") == 15)) || fail "a failed rename left the earlier capture with $(frames "$work/a") frames"
kept=$(kept)
[[ -n "$kept" && $(frames "$kept") == 30 && -f "$kept/sound.wav" ]] || fail "no whole capture kept: $(cat "$work/stderr")"
rm -rf "$kept"

# A folder capture writes sound.wav as it goes. An output that appears meanwhile is left alone, and
# the finished capture stays under its temporary name.
"$OSTREL_TOOL" capture "$work/show.dat" -o "$work/late" --to 2 >/dev/null 2>"$work/stderr" &
capture_pid=$!
frame=$(wait_for "$work/.late.*/frame00010.png")
kill -STOP "$capture_pid"
size=$(stat -c %s "${frame%/*}/sound.wav")
((size >= 44 + 10 * 1470 * 4)) || fail "sound.wav holds $size bytes once frame 10 is written"
mkdir "$work/late"
kill -CONT "$capture_pid"
status=0
wait "$capture_pid" || status=$?
((status == 1)) || fail "an output that appeared: exit code $status"
kept=$(kept)
[[ "$kept" == "${frame%/*}" ]] || fail "the message names '$kept', not ${frame%/*}: $(cat "$work/stderr")"
(($(frames "$kept") == 60 && $(stat -c %s "$kept/sound.wav") == 44 + 60 * 1470 * 4)) ||
    fail "the kept capture holds $(frames "$kept") frames and $(stat -c %s "$kept/sound.wav") bytes of sound"
[[ -z "$(ls -A "$work/late")" ]] || fail "the folder that appeared was touched"
rm -rf "$kept" "$work/late"

# A stop request before the first frame (here while --from 2 is being reached) ends the capture with
# the signal's exit code, and nothing on disk.
for signal in INT TERM HUP; do
    "$OSTREL_TOOL" capture "$work/show.dat" -o "$work/early" --from 2 --to 3 >/dev/null 2>"$work/stderr" &
    capture_pid=$!
    wait_for "$work/.early.*" >/dev/null
    kill -"$signal" "$capture_pid"
    status=0
    wait "$capture_pid" || status=$?
    ((status == 128 + $(kill -l "$signal"))) || fail "SIG$signal before the first frame: exit code $status"
    [[ -z "$(ls -A "$work" | grep early)" ]] || fail "SIG$signal left $(ls -A "$work" | grep early)"
done

# Stand-ins for ffmpeg, first on PATH, under a tool started with SIGCHLD ignored (as some
# supervisors leave it, and exec keeps): an encoder that fails, one that dies early and one under
# which the output name appears (made by someone else) are all failed captures, and only the last
# one's finished file is kept.
mkdir "$work/fake"
stand_in() { printf '#!/bin/bash\n%s\n' "$1" >"$work/fake/ffmpeg" && chmod +x "$work/fake/ffmpeg"; }
read_all='cat <&3 >/dev/null & cat <&4 >/dev/null; wait'
appear='t=${!#}; t=${t#file:}; n=${t##*/.}; echo other >"${t%/*}/${n%.*}"; echo finished >"$t"'
while IFS='|' read -r script message keeps; do
    stand_in "$script"
    status=0
    PATH="$work/fake:$PATH" env --ignore-signal=CHLD "$OSTREL_TOOL" capture "$work/show.dat" -o "$work/fake.mp4" \
        --to 0.5 </dev/null >/dev/null 2>"$work/stderr" || status=$?
    ((status == 1)) || fail "stand-in '$script': exit code $status"
    grep -q "$message" "$work/stderr" || fail "stand-in '$script': $(cat "$work/stderr")"
    kept=$(kept)
    [[ "$(cat "$kept" 2>/dev/null)" == "$keeps" ]] || fail "stand-in '$script' kept '$kept'"
    [[ "$(cat "$work/fake.mp4" 2>/dev/null)" == "${keeps:+other}" ]] || fail "stand-in '$script': fake.mp4 wrong"
    rm -f "$kept" "$work/fake.mp4"
    [[ -z "$(ls -A "$work" | grep '^\.')" ]] || fail "stand-in '$script' left $(ls -A "$work" | grep '^\.')"
done <<CASES
$read_all; exit 1|ffmpeg failed to encode
head -c 100000 <&3 >/dev/null; exit 1|ffmpeg ended (exit status 1)
$read_all; $appear|appeared during the capture|finished
CASES

# An encoder that stops reading without exiting cannot hold the capture: a stop request ends it
# within seconds, the encoder is ended too and nothing is left.
stand_in "head -c 100000 <&3 >/dev/null; echo \$\$ >'$work/fake/stalled'; exec sleep 60"
PATH="$work/fake:$PATH" "$OSTREL_TOOL" capture "$work/show.dat" -o "$work/stalled.mp4" --to 3 </dev/null \
    >/dev/null 2>"$work/stderr" &
capture_pid=$!
wait_for "$work/fake/stalled" >/dev/null
sleep 0.5
kill -TERM "$capture_pid"
for tries in $(seq 150); do
    kill -0 "$capture_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$capture_pid" 2>/dev/null && fail "a stalled encoder held the capture 15 s after SIGTERM"
status=0
wait "$capture_pid" || status=$?
((status == 1)) || fail "a stalled encoder: exit code $status"
grep -q "takes no input" "$work/stderr" || fail "a stalled encoder: $(cat "$work/stderr")"
kill -0 "$(cat "$work/fake/stalled")" 2>/dev/null && fail "the stalled encoder still runs"
[[ -z "$(ls -A "$work" | grep stalled)" ]] || fail "a stalled encoder left $(ls -A "$work" | grep stalled)"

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

# A second Ctrl+C while the encoder completes the file (here a stand-in that takes its time, in the
# process group of its own the tool gives it): the tool ends at once, and takes the encoder and the
# temporary with it.
stand_in "head -c 1 <&3 >/dev/null; : >'$work/fake/fed'; $read_all; echo \$\$ >'$work/fake/finishing'; exec sleep 60"
PATH="$work/fake:$PATH" "$OSTREL_TOOL" capture "$work/long.dat" -o "$work/twice.mp4" </dev/null >/dev/null \
    2>"$work/stderr" &
capture_pid=$!
wait_for "$work/fake/fed" >/dev/null
kill -INT "$capture_pid"
wait_for "$work/fake/finishing" >/dev/null
kill -INT "$capture_pid"
status=0
wait "$capture_pid" || status=$?
((status == 130)) || fail "a second Ctrl+C: exit code $status"
encoder=$(cat "$work/fake/finishing")
for _ in $(seq 100); do
    [[ "$(awk '{ print $3 }' "/proc/$encoder/stat" 2>/dev/null)" =~ ^(Z|)$ ]] && break
    sleep 0.05
done
[[ "$(awk '{ print $3 }' "/proc/$encoder/stat" 2>/dev/null)" =~ ^(Z|)$ ]] || fail "a second Ctrl+C left the encoder running"
[[ -z "$(ls -A "$work" | grep twice)" ]] || fail "a second Ctrl+C left $(ls -A "$work" | grep twice)"

# Names that ffmpeg would read as a protocol ("take:") or as another file ("file:x/o.mp4" as x/o.mp4).
mkdir "$work/take:1" "$work/file:x" "$work/x"
for name in take:1/o.mp4 file:x/o.mp4; do
    (cd "$work" && "$OSTREL_TOOL" capture show.dat -o "$name" --size 160x120 --to 0.5 >/dev/null 2>"$work/stderr") ||
        fail "capture -o $name: $(cat "$work/stderr")"
    count=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 \
        "file:$work/$name")
    ((count == 15)) || fail "capture -o $name holds $count frames"
done
[[ -z "$(ls -A "$work/x")" ]] || fail "capture -o file:x/o.mp4 wrote into x: $(ls -A "$work/x")"
echo "ok: identical captures, frames as rendered, sound as mixed, MP4 as asked, failures kept or cleared ($frames frames before Ctrl+C)"
