# An MP4 capture segment whose picture took its name but whose exact sound could not (a file of that
# name appeared meanwhile) fails with one line naming where the finished sound is kept, and it is
# there. ffmpeg is a stand-in that writes its output and, beside it, the sound's name.
source "$E2E_LIB"
umask 022
mkdir -p "$work/content" "$work/fake"
"$WRITE_CAPTURE_SHOW" "$work/content"
"$OSTREL_TOOL" pack "$work/content" -o "$work/show.dat" >/dev/null
cat >"$work/fake/ffmpeg" <<'FFMPEG'
#!/bin/bash
cat <&3 >/dev/null
output=${!#}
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
