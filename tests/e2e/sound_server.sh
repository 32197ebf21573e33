# The player heard through a real sound server: a private PulseAudio with a null sink, played to
# with SDL's pulseaudio driver and recorded from the sink's monitor, sounds like ostrel-tool mix of
# the same module (correlation after aligning). The server killed in the middle of the show leaves
# it playing on, unheard, to its end with exit code 0 and one line on stderr; with no server and no
# ALSA device at all the player says it needs sound and ends with 1.
source "$E2E_LIB"
start_xvfb 640x480

mkdir -p "$work/content"
"$WRITE_TEST_MODULE" "$work/content/song.mod"
# Five seconds of the looping tune (WAIT counts milliseconds).
pack_script $'LOADMUSIC 0 song.mod\nRESETTIMER\nPLAYMUSIC 0 0 0 1\nWAIT 5000\nSTOPMUSIC 0'
"$OSTREL_TOOL" mix "$work/run/ZUVEDER.DAT" song.mod --seconds 4 --loop -o "$work/mix.wav" >/dev/null ||
    fail "mix failed"

server_pids=()
parec_pid=
stop_server() {
    [[ -n "$parec_pid" ]] && kill -KILL "$parec_pid" 2>/dev/null || true
    for pid in "${server_pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    parec_pid=
    server_pids=()
}
trap 'stop_server; cleanup' EXIT

# Everything the server and its clients keep goes under $work: sockets, cookie, state and the
# client settings that forbid starting a server of their own.
pulse="$work/pulse"
mkdir -p "$pulse/home"
printf 'autospawn = no\n' >"$pulse/client.conf"
export HOME="$pulse/home" XDG_CONFIG_HOME="$pulse/home/config" XDG_STATE_HOME="$pulse/home/state"
export PULSE_STATE_PATH="$pulse/state" PULSE_CLIENTCONFIG="$pulse/client.conf" PULSE_COOKIE="$pulse/cookie"

fresh_runtime() {
    rm -rf "$pulse/xdg"
    mkdir -m 700 "$pulse/xdg"
    export XDG_RUNTIME_DIR="$pulse/xdg" PULSE_RUNTIME_PATH="$pulse/xdg/pulse"
    export PULSE_SERVER="unix:$pulse/xdg/pulse/native"
}

# wait_for_sink: the server answers and plays to the null sink "speakers" by default.
wait_for_sink() {
    for _ in $(seq 100); do
        pactl info 2>/dev/null | grep -q '^Default Sink: speakers$' && return 0
        sleep 0.1
    done
    cat "$work"/server-*.log >&2
    fail "the private sound server did not offer its null sink within ten seconds"
}

# Debian's PulseAudio, its null sink and its socket loaded by hand (-n: no default script).
start_pulseaudio() {
    fresh_runtime
    mkdir -m 700 "$PULSE_RUNTIME_PATH"
    pulseaudio --system=no --daemonize=no -n --use-pid-file=no --exit-idle-time=-1 --disallow-exit \
        --load="module-null-sink sink_name=speakers rate=44100 channels=2" \
        --load="module-native-protocol-unix socket=$PULSE_RUNTIME_PATH/native auth-cookie=$PULSE_COOKIE" \
        >"$work/server-pulseaudio.log" 2>&1 &
    server_pids=($!)
    serving_pid=$!
    wait_for_sink
}

# through SERVER: the recording compared with the mix, then the server killed in mid-show.
through() {
    local server=$1 offset ms correlation lines
    export SDL_AUDIODRIVER=pulseaudio
    "start_$server"
    parec -d speakers.monitor --raw --format=s16le --rate=44100 --channels=2 >"$work/recorded.raw" &
    parec_pid=$!
    sleep 0.3
    start_player
    wait_player 60
    ((status == 0)) || fail "exit code $status through $server"
    [[ ! -s "$work/stderr" ]] || fail "the player said something through a working $server: $(cat "$work/stderr")"
    stop_server
    read -r offset ms correlation < <("$ALIGN_RECORDING" "$work/recorded.raw" "$work/mix.wav" 0 2 | tr '=' ' ' |
        awk '{print $2, $4, $6}')
    awk -v c="$correlation" 'BEGIN { exit !(c >= 0.9) }' ||
        fail "$server: the recording does not sound like the mix: correlation ${correlation:-none} at offset ${offset:-none}"
    # The tune's first two seconds. The offset counts from the start of the recording, 0.3 s before
    # the player's: its start-up, then the way through SDL and the server.
    echo "ok: heard through $server as mixed: correlation $correlation, the music $ms ms into the recording"

    "start_$server"
    start_player
    sleep 2
    kill -KILL "$serving_pid"
    wait_player 30
    stop_server
    ((status == 0)) || fail "exit code $status after $server died"
    ((elapsed_ms >= 5000)) || fail "the show ended after $elapsed_ms ms, before its end, when $server died"
    lines=$(wc -l <"$work/stderr")
    ((lines == 1)) && grep -q '^ostrel: the sound output was lost' "$work/stderr" ||
        fail "expected one line about the lost output on stderr when $server died, got: $(cat "$work/stderr")"
    echo "ok: $server killed mid-show, the show played on to its end in $elapsed_ms ms: $(cat "$work/stderr")"
}

through pulseaudio

# No server and no device to be had: every driver SDL would try finds nothing. The show needs sound,
# so the start fails with its message (a machine like this starts it with No Sound instead).
unset SDL_AUDIODRIVER
export PULSE_SERVER="unix:$work/no-server" PIPEWIRE_REMOTE="$work/no-server" JACK_NO_START_SERVER=1
: >"$work/asound.conf"
export ALSA_CONFIG_PATH="$work/asound.conf" # no card, no default device
start_player
box=$(window_named 'Error') || fail "no message box when no sound output could be opened"
sleep 0.3
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --clearmodifiers Return
wait_player 20
((status == 1)) || fail "exit code $status with no sound output, expected 1"
grep -qx 'Error: Trouble with Sound. Bad that this Demo needs Sound.' "$work/stderr" ||
    fail "the message about the missing sound is not on stderr"
# SDL's reason comes first: the message itself cannot give it.
grep -q '^ostrel: no sound output could be opened (' "$work/stderr" ||
    fail "no line on stderr says why no sound output could be opened"
echo "ok: with no sound output the player said so and ended with 1 in $elapsed_ms ms"
