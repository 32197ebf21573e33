# Sourced by the scripts and end-to-end tests that run the player in a window of its own.
#
# start_private_xvfb DIR WIDTHxHEIGHT: a fresh Xvfb on a free display number, its log in DIR. Sets
# xvfb_pid (the caller kills it), exports DISPLAY and picks SDL's dummy audio driver, since such a
# run has no sound device. Fails when the server has not named its display within ten seconds.
start_private_xvfb() {
    local dir=$1 size=$2 number
    : >"$dir/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s "$dir/display" ]] && break
        sleep 0.1
    done
    number=$(head -n 1 "$dir/display")
    if [[ -z "$number" ]]; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$number"
    export SDL_AUDIODRIVER=dummy
}
