# The farm script's own failure paths, with a stand-in for ostrel-tool so that no show is captured:
# a stop signal sent to the script alone ends the segments or the join it started and leaves no
# work folder; an -n outside what capture takes is refused before anything is made; "--" lets a
# datafile be named like an option.
source "$E2E_LIB"
command -v parallel >/dev/null || { echo "SKIP: GNU parallel is not installed"; exit 77; }
cd "$work"
echo show >show.dat
# "capture show.dat -o SEG ..." makes SEG, "join SEG... -o OUT" makes OUT; the step named in
# STANDIN_WAITS first runs until it is stopped. Each start and stop is a line of $STANDIN_LOG.
cat >tool <<'TOOL'
#!/bin/bash
if [[ ${STANDIN_WAITS:-} == "$1" ]]; then
    sleep 60 &
    trap 'kill $!; echo stopped >>"$STANDIN_LOG"; exit 143' TERM
    echo "$1" >>"$STANDIN_LOG"
    wait
fi
echo "$1" >>"$STANDIN_LOG"
if [[ $1 == join ]]; then
    mkdir -- "${@: -1}"
else
    mkdir -- "$4"
fi
TOOL
chmod +x tool
export STANDIN_LOG=$work/log
: >log

# lines WORD: how many lines of the log are WORD.
lines() { grep -c -x "$1" log || true; }
# no_leftovers WHAT: nothing of the script's own is left in the folder.
no_leftovers() {
    [[ -z "$(ls -A | grep '^\.capture-farm' || true)" ]] || fail "$1: the work folder was left behind"
}

# stop_in STEP COUNT: SIGTERM to the farm script alone while COUNT runs of STEP wait to be stopped.
stop_in() {
    : >log
    STANDIN_WAITS=$1 "$FARM" -j 2 -n 2 --tool ./tool -o stopped show.dat 2>stderr &
    local farm=$! tries
    for tries in $(seq 300); do
        (($(lines "$1") == $2)) && break
        sleep 0.1
    done
    (($(lines "$1") == $2)) || fail "$1: did not start: $(cat log)"
    kill -TERM "$farm"
    status=0
    wait "$farm" || status=$?
    ((status == 143)) || fail "$1: exit code $status after SIGTERM"
    (($(lines stopped) == $2)) || fail "$1: left running after SIGTERM: $(cat log)"
    [[ ! -e stopped ]] || fail "$1: an output after SIGTERM"
    no_leftovers "SIGTERM in $1"
}
stop_in capture 2
stop_in join 1
echo "ok: SIGTERM to the farm script alone stops its segments or its join and removes the work folder"

# Counts capture does not take are refused before any segment is listed.
for count in 0 10001; do
    status=0
    "$FARM" -n "$count" --tool ./tool -o counted show.dat 2>stderr || status=$?
    ((status == 2)) || fail "-n $count: exit code $status"
    grep -q -- "-n takes a whole number from 1 to 10000" stderr || fail "-n $count: $(cat stderr)"
    [[ ! -e counted ]] || fail "-n $count: an output"
    no_leftovers "-n $count"
done
echo "ok: -n outside 1 to 10000 is refused at once"

# After "--", a datafile named like an option is a datafile.
cp show.dat ./-show.dat
"$FARM" -n 2 --tool ./tool -o dashed -- -show.dat 2>stderr || fail "a datafile after --: $(cat stderr)"
[[ -d dashed ]] || fail "a datafile after --: no output"
no_leftovers "--"
echo "ok: -- ends the farm script's options"
