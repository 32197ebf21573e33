# An MP4 capture segment whose picture took its name but whose exact sound could not (a file of that
# name appeared meanwhile) fails with one line naming where the finished sound is kept, and it is
# there. An MP4 segment interrupted on its way to replacing a whole one (--force) leaves its picture
# cut short and none of the earlier segment's side files beside it. ffmpeg is a stand-in that writes
# its output (and, the first time, beside it the sound's name).
source "$E2E_LIB"
umask 022
mkdir -p "$work/content" "$work/fake"
"$WRITE_CAPTURE_SHOW" "$work/content"
"$OSTREL_TOOL" pack "$work/content" -o "$work/show.dat" >/dev/null
cat >"$work/fake/ffmpeg" <<'FFMPEG'
#!/bin/bash
cat <&3 >/dev/null
output=${!#}
output=${output#file:}
echo other >"${output%/*}/seg.mp4.wav"
echo picture >"$output"
FFMPEG
chmod +x "$work/fake/ffmpeg"

status=0
PATH="$work/fake:$PATH" "$OSTREL_TOOL" capture "$work/show.dat" -o "$work/seg.mp4" --to 0.5 --segment 1/2 \
    </dev/null >/dev/null 2>"$work/stderr" || status=$?
((status == 1)) || fail "exit code $status"
(($(grep -c '^ostrel-tool: ' "$work/stderr") == 1)) || fail "not one line: $(cat "$work/stderr")"
kept=$(sed -n 's/.*appeared during the capture.*kept as //p' "$work/stderr")
[[ -n "$kept" ]] || fail "no line names the kept sound: $(cat "$work/stderr")"
[[ "$(head -c 4 "$kept" 2>/dev/null)" == RIFF ]] || fail "the sound said to be kept as $kept is not there"
[[ "$(cat "$work/seg.mp4.wav")" == other ]] || fail "the file that appeared was replaced"
[[ ! -e "$work/seg.mp4.segment.txt" ]] || fail "a manifest for a segment without its sound"
echo "ok: a segment's sound that cannot take its name is kept where the message says"
rm -f "$kept"

cat >"$work/fake/ffmpeg" <<'FFMPEG'
#!/bin/bash
cat <&3 >/dev/null
output=${!#}
echo picture >"${output#file:}"
FFMPEG
PATH="$work/fake:$PATH" "$OSTREL_TOOL" capture "$work/show.dat" -o "$work/re.mp4" --to 0.5 --segment 1/1 \
    </dev/null >/dev/null 2>&1 || fail "the first segment failed"
[[ -f "$work/re.mp4.wav" && -f "$work/re.mp4.segment.txt" ]] || fail "the first segment is not whole"
printf 'LOADMUSIC 0 song.mod\r\nLOAD capture.lws 0\r\nRESETTIMER\r\nPLAYMUSIC 0 0 0 1\r\nPLAY 0 0 0 100000 1\r\n' \
    >"$work/content/SCRIPT.TSS"
"$OSTREL_TOOL" pack "$work/content" -o "$work/long.dat" >/dev/null
PATH="$work/fake:$PATH" "$OSTREL_TOOL" capture "$work/long.dat" -o "$work/re.mp4" --to 60 --segment 1/1 --force \
    </dev/null >/dev/null 2>"$work/stderr" &
capture_pid=$!
# Frames are being written once the segment's sound grows.
for _ in $(seq 400); do
    sound=$(compgen -G "$work/.re.mp4.wav.*" | head -n 1 || true)
    [[ -n "$sound" ]] && (($(stat -c %s "$sound" 2>/dev/null || echo 0) > 44)) && break
    sleep 0.05
    sound=
done
[[ -n "$sound" ]] || fail "the segment wrote no frame within 20 s: $(cat "$work/stderr")"
kill -INT "$capture_pid"
status=0
wait "$capture_pid" || status=$?
((status == 130)) || fail "the interrupted segment: exit code $status: $(cat "$work/stderr")"
[[ "$(cat "$work/re.mp4")" == picture ]] || fail "the interrupted segment's picture is not there"
[[ ! -e "$work/re.mp4.wav" && ! -e "$work/re.mp4.segment.txt" ]] ||
    fail "the earlier segment's side files stand beside the picture cut short: $(ls "$work")"
[[ -z "$(ls -A "$work" | grep '^\.')" ]] || fail "the interrupted segment left $(ls -A "$work" | grep '^\.')"
echo "ok: a segment cut short replaces a whole one without the earlier one's side files"
