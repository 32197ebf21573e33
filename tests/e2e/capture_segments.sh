# Capture segments: three folder segments of a span of 49 frames (not a multiple of 3) joined are
# the single capture of that span to the byte, and so are two segments of the whole show found
# without --to; three MP4 segments joined have the single run's frame count, duration, codecs and
# sound, decode without error and match the PNG frames at and between the seams; join refuses
# segments that do not make one whole with one line, exit 1 and nothing written; segments and an
# output named like ffmpeg's protocols join as plain files; a segment that the show ends inside of
# fails with one line and nothing written, as does counting a show that runs on past a day; the farm
# script runs the segments with GNU parallel two at a time on this machine as the login ":", from a
# datafile named by a relative link, and joins them into the single run.
source "$E2E_LIB"
umask 022
mkdir -p "$work/content"
"$WRITE_CAPTURE_SHOW" "$work/content"
"$OSTREL_TOOL" pack "$work/content" -o "$work/show.dat" >/dev/null
cd "$work"

# capture ARGS...: a capture that must succeed, quietly.
capture() {
    "$OSTREL_TOOL" capture show.dat "$@" >/dev/null 2>"$work/stderr" || fail "capture $* failed"
}

# Frames 15 to 63: 49 frames, in runs of 16, 16 and 17.
span=(--from 15f --to 64f)
capture -o whole "${span[@]}"
for k in 1 2 3; do
    capture -o "seg$k" "${span[@]}" --segment "$k/3"
done
counts=$(for k in 1 2 3; do ls "seg$k" | grep -c '^frame'; done | tr '\n' ' ')
[[ "$counts" == "16 16 17 " ]] || fail "segments hold $counts frames"
"$OSTREL_TOOL" join seg3 seg1 seg2 -o joined >/dev/null 2>"$work/stderr" || fail "join of folders failed"
diff -r whole joined >/dev/null || fail "joined folder segments differ from the single capture"

# Without --to the show's length is found first: 2 segments of the whole show, small.
capture -o show-whole --size 160x120
capture -o show-1 --size 160x120 --segment 1/2
capture -o show-2 --size 160x120 --segment 2/2
"$OSTREL_TOOL" join show-1 show-2 -o show-joined >/dev/null 2>"$work/stderr" || fail "join of the whole show failed"
diff -r show-whole show-joined >/dev/null || fail "the joined whole show differs from its single capture"

# MP4 segments of the 16:9 band against the single MP4 run and the single PNG run.
capture -o band "${span[@]}" --size 640x360
capture -o single.mp4 "${span[@]}" --size 640x360
for k in 1 2 3; do
    capture -o "m$k.mp4" "${span[@]}" --size 640x360 --segment "$k/3"
done
"$OSTREL_TOOL" join m1.mp4 m2.mp4 m3.mp4 -o joined.mp4 >/dev/null 2>"$work/stderr" || fail "join of MP4s failed"
probe() {
    ffprobe -v error -count_frames -select_streams "$2" -show_entries "stream=$3" \
        -of default=noprint_wrappers=1:nokey=1 "$1"
}
[[ "$(probe joined.mp4 v codec_name)" == h264 ]] || fail "joined video is $(probe joined.mp4 v codec_name)"
[[ "$(probe joined.mp4 a codec_name)" == aac ]] || fail "joined sound is $(probe joined.mp4 a codec_name)"
for field in nb_read_frames duration; do
    [[ "$(probe joined.mp4 v $field)" == "$(probe single.mp4 v $field)" ]] ||
        fail "joined video $field $(probe joined.mp4 v $field), single run $(probe single.mp4 v $field)"
done
(($(probe joined.mp4 v nb_read_frames) == 49)) || fail "joined video holds $(probe joined.mp4 v nb_read_frames) frames"
errors=$(ffmpeg -v error -xerror -i joined.mp4 -f null - 2>&1) || fail "decoding the joined MP4 failed: $errors"
[[ -z "$errors" ]] || fail "decoding the joined MP4 reports: $errors"
# The sound was encoded once from the same samples as the single run's: decoded, the two are equal.
ffmpeg -v error -i joined.mp4 -map 0:a -c:a pcm_s16le joined-sound.wav
ffmpeg -v error -i single.mp4 -map 0:a -c:a pcm_s16le single-sound.wav
cmp -s joined-sound.wav single-sound.wav || fail "the joined MP4's sound differs from the single run's"
# The same segments under a name ffmpeg would read as the protocol "take", joined to a name it would
# read as x/joined.mp4.
mkdir take:1 file:x x
cp m1.mp4* m2.mp4* m3.mp4* take:1/
"$OSTREL_TOOL" join take:1/m1.mp4 take:1/m2.mp4 take:1/m3.mp4 -o file:x/joined.mp4 >/dev/null 2>"$work/stderr" ||
    fail "join under names like protocols failed: $(cat "$work/stderr")"
cmp -s joined.mp4 file:x/joined.mp4 || fail "the join under names like protocols differs"
[[ -z "$(ls -A x)" ]] || fail "join -o file:x/joined.mp4 wrote into x: $(ls -A x)"
# Every decoded frame against its PNG; the seams are after frames 16 and 32 (numbered from 1).
ffmpeg -v error -i joined.mp4 -framerate 30 -i band/frame%05d.png \
    -lavfi "[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr=stats_file=$work/psnr.log" -f null - ||
    fail "PSNR could not be measured"
(($(wc -l <psnr.log) == 49)) || fail "PSNR compared $(wc -l <psnr.log) frames"
low=$(awk '{ split($6, v, ":"); if (v[2] != "inf" && v[2] + 0 < 40) print $1, v[2] }' psnr.log)
[[ -z "$low" ]] || fail "frames below 40 dB PSNR against the PNG capture: $low"

# Refusals: one line, exit 1, nothing under the output name and no temporary beside it.
printf 'LOADMUSIC 0 song.mod\r\nLOAD capture.lws 0\r\nRESETTIMER\r\nPLAYMUSIC 0 0 0 1\r\nPLAY 0 0 0 90 1\r\n' \
    >content/SCRIPT.TSS
"$OSTREL_TOOL" pack content -o other.dat >/dev/null
"$OSTREL_TOOL" capture other.dat -o other2 "${span[@]}" --segment 2/3 >/dev/null 2>&1 || fail "other capture failed"
capture -o small2 "${span[@]}" --size 320x240 --segment 2/3
cp -r seg3 cut3
rm cut3/frame00016.png
cp m2.mp4 cutm2.mp4
cp m2.mp4.wav cutm2.mp4.wav
cp m2.mp4.segment.txt cutm2.mp4.segment.txt
truncate -s -1000 cutm2.mp4
cp -r seg1 bare1
rm bare1/segment.txt
cp -r seg2 short2
truncate -s -4 short2/sound.wav
while IFS='|' read -r output message segments; do
    status=0
    # shellcheck disable=SC2086 # the segment list is split on purpose
    "$OSTREL_TOOL" join $segments -o "$output" >/dev/null 2>"$work/stderr" || status=$?
    ((status == 1)) || fail "join $segments: exit code $status"
    (($(wc -l <"$work/stderr") == 1)) || fail "join $segments said: $(cat "$work/stderr")"
    grep -q "$message" "$work/stderr" || fail "join $segments: $(cat "$work/stderr")"
    [[ ! -e "$output" ]] || fail "join $segments wrote $output"
    [[ -z "$(ls -A | grep '^\.')" ]] || fail "join $segments left $(ls -A | grep '^\.')"
done <<CASES
out|segment 2/3 is missing|seg1 seg3
out|of another show|seg1 other2 seg3
out|is 320x240|seg1 small2 seg3
out|segment 3/3 is given twice|seg1 seg2 seg3 seg3
out|holds 16 frames, its manifest 17|seg1 seg2 cut3
out|holds 23519 samples, its segment 23520|seg1 short2 seg3
out|not a whole capture segment|bare1 seg2 seg3
out.mp4|cut short or changed|m1.mp4 cutm2.mp4 m3.mp4
out.mp4|is a folder segment|seg1 seg2 seg3
out|is an MP4 segment|m1.mp4 m2.mp4 m3.mp4
out|neither a segment folder|show.dat
CASES

# A segment that the show (100 frames) ends inside of or before cannot be whole: one line, exit 1,
# nothing written. Nor can a show that runs on past a day be split without --to (counted at 1
# frame/s, so the day is counted quickly).
printf 'LOADMUSIC 0 song.mod\r\nLOAD capture.lws 0\r\nRESETTIMER\r\nPLAYMUSIC 0 0 0 1\r\nPLAY 0 0 0 4294967295 1\r\n' \
    >content/SCRIPT.TSS
"$OSTREL_TOOL" pack content -o forever.dat >/dev/null
while IFS='|' read -r datafile output message options; do
    status=0
    # shellcheck disable=SC2086 # the options are split on purpose
    "$OSTREL_TOOL" capture "$datafile" -o "$output" --size 160x120 $options >/dev/null 2>"$work/stderr" || status=$?
    ((status == 1)) || fail "capture $options: exit code $status"
    (($(grep -c '^ostrel-tool: ' "$work/stderr") == 1)) || fail "capture $options said: $(cat "$work/stderr")"
    grep -q "$message" "$work/stderr" || fail "capture $options: $(cat "$work/stderr")"
    [[ -z "$(ls -A | grep -e "^$output" -e '^\.')" ]] || fail "capture $options left $(ls -A | grep -e "^$output" -e '^\.')"
done <<CASES
show.dat|past|the show ends at frame 100, before this segment's last frame 149|--to 5 --segment 2/2
show.dat|past.mp4|the show ends at frame 100, before this segment's last frame 149|--to 5 --segment 2/2
show.dat|past|the show ends at frame 100, before this segment's last frame 299|--to 10 --segment 2/2
forever.dat|past|the show runs on past 86400 s|--fps 1 --segment 1/2
CASES

# The farm script: GNU parallel, two segments at a time on this machine, three segments.
ln -s show.dat linked.dat
"$FARM" --sshlogin 2/: -n 3 --tool "$OSTREL_TOOL" -o farmed linked.dat "${span[@]}" >/dev/null 2>"$work/stderr" ||
    fail "the farm script failed: $(cat "$work/stderr")"
diff -r whole farmed >/dev/null || fail "the farm script's result differs from the single capture"
[[ -z "$(ls -A | grep '^\.')" ]] || fail "the farm script left $(ls -A | grep '^\.')"
echo "ok: folder segments and the whole show joined to the byte, MP4 segments joined as the single run, refusals, the farm script"
