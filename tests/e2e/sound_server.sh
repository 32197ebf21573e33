# The player heard through real sound servers: a private PulseAudio, then PipeWire's PulseAudio
# server, each with a null sink, played to with SDL's pulseaudio driver and recorded from the sink's
# monitor, sounds like ostrel-tool mix of the same module (correlation over the whole recording,
# after aligning). The server killed in the middle of the show leaves it playing on, unheard, to its
# end with exit code 0 and one line on stderr; with no server and no ALSA device at all the player
# says it needs sound and ends with 1.
source "$E2E_LIB"
start_xvfb 640x480

mkdir -p "$work/content"
# A tune in which no stretch repeats, so every piece of a recording has one place in the mix.
"$WRITE_TEST_MODULE" "$work/content/song.mod" --unrepeating
# Five seconds of it (WAIT counts milliseconds).
pack_script $'LOADMUSIC 0 song.mod\nRESETTIMER\nPLAYMUSIC 0 0 0 1\nWAIT 5000\nSTOPMUSIC 0'
"$OSTREL_TOOL" mix "$work/run/ZUVEDER.DAT" song.mod --seconds 6 --loop -o "$work/mix.wav" >/dev/null ||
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

# wait_for_recording: parec's stream is connected, so the recording holds the music from its start.
wait_for_recording() {
    for _ in $(seq 100); do
        [[ -n $(pactl list short source-outputs 2>/dev/null) ]] && return 0
        sleep 0.1
    done
    fail "parec did not start recording within ten seconds"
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

# PipeWire with WirePlumber, which links streams to sinks and needs a session bus of its own, and
# PipeWire's PulseAudio server. Its graph runs at 44100 Hz, so nothing is resampled, and in periods
# of 4096 frames (93 ms): with the default 1024 a player that a busy machine schedules late leaves
# gaps in the sound.
start_pipewire() {
    fresh_runtime
    export PIPEWIRE_RUNTIME_DIR="$XDG_RUNTIME_DIR" DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    mkdir -p "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d"
    cat >"$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/test.conf" <<'END'
context.properties = {
    default.clock.rate = 44100
    default.clock.allowed-rates = [ 44100 ]
    default.clock.quantum = 4096
    default.clock.min-quantum = 4096
    default.clock.max-quantum = 4096
}
context.objects = [
    { factory = adapter
      args = { factory.name = support.null-audio-sink node.name = speakers node.description = speakers
               media.class = Audio/Sink audio.position = [ FL FR ] audio.rate = 44100 } }
]
END
    dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" \
        >"$work/server-dbus.log" 2>&1 &
    server_pids=($!)
    for _ in $(seq 100); do
        [[ -S "$XDG_RUNTIME_DIR/bus" ]] && break
        sleep 0.1
    done
    pipewire >"$work/server-pipewire.log" 2>&1 &
    server_pids+=($!)
    # Its clients give up at once when PipeWire is not listening yet (a busy machine starts it late).
    for _ in $(seq 100); do
        [[ -S "$PIPEWIRE_RUNTIME_DIR/pipewire-0" ]] && break
        sleep 0.1
    done
    wireplumber >"$work/server-wireplumber.log" 2>&1 &
    server_pids+=($!)
    pipewire-pulse >"$work/server-pipewire-pulse.log" 2>&1 &
    server_pids+=($!)
    serving_pid=$!
    wait_for_sink
}

# through SERVER: the recording compared with the mix, then the server killed in mid-show.
through() {
    local server=$1 offset ms correlation compared gaps gap_ms lines
    export SDL_AUDIODRIVER=pulseaudio
    "start_$server"
    # Short fragments: what the server still holds for parec when it is stopped is little.
    parec -d speakers.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=50 \
        >"$work/recorded.raw" &
    parec_pid=$!
    wait_for_recording
    start_player
    wait_player 60
    ((status == 0)) || fail "exit code $status through $server"
    [[ ! -s "$work/stderr" ]] || fail "the player said something through a working $server: $(cat "$work/stderr")"
    sleep 0.3
    stop_server
    read -r offset ms correlation compared gaps gap_ms < <("$ALIGN_RECORDING" "$work/recorded.raw" "$work/mix.wav" |
        tr '=' ' ' | awk '{print $2, $4, $6, $8, $10, $12}')
    # The bar holds over every frame compared, and at least half of the five seconds played must be
    # compared, so that a recording which lost most of the music cannot pass.
    awk -v c="$correlation" -v s="$compared" 'BEGIN { exit !(c >= 0.9 && s >= 2.5) }' ||
        fail "$server: the recording does not sound like the mix: correlation ${correlation:-none} over ${compared:-no} s at offset ${offset:-none}"
    # The offset counts from the start of the recording. PipeWire's monitor records the silence before
    # the music, so there it holds the player's start-up and the way through SDL and the server;
    # PulseAudio's recording begins only a block or two before the music (the silence before it is
    # not delivered), so there it says little. Gaps are where the player's stream ran empty on a busy
    # machine.
    echo "ok: heard through $server as mixed: correlation $correlation over $compared s, the music $ms ms into the recording, $gaps gaps of $gap_ms ms in all"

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
through pipewire

# No server and no device to be had: every driver SDL would try finds nothing. The show needs sound,
# so the start fails with its message (a machine like this starts it with No Sound instead).
unset SDL_AUDIODRIVER
export PULSE_SERVER="unix:$work/no-server" PIPEWIRE_REMOTE="$work/no-server" JACK_NO_START_SERVER=1
: >"$work/asound.conf"
export ALSA_CONFIG_PATH="$work/asound.conf" # no card, no default device
start_player
box=$(window_named 'Error') || fail "no message box when no sound output could be opened"
press_return_in "$box"
wait_player 20
((status == 1)) || fail "exit code $status with no sound output, expected 1"
grep -qx 'Error: Trouble with Sound. Bad that this Demo needs Sound.' "$work/stderr" ||
    fail "the message about the missing sound is not on stderr"
# SDL's reason comes first: the message itself cannot give it.
grep -q '^ostrel: no sound output could be opened (' "$work/stderr" ||
    fail "no line on stderr says why no sound output could be opened"
echo "ok: with no sound output the player said so and ended with 1 in $elapsed_ms ms"
