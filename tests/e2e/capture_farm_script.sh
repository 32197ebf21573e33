# The farm script's own failure paths, with a stand-in for ostrel-tool so that no show is captured:
# a stop signal sent to the script alone ends the segments it started and leaves no work folder;
# an -n outside what capture takes is refused before anything is made; "--" lets a datafile be named
# like an option.
source "$E2E_LIB"
command -v parallel >/dev/null || { echo "SKIP: GNU parallel is not installed"; exit 77; }
cd "$work"
echo show >show.dat
# "capture show.dat -o SEG ..." makes SEG and, with WAIT_FOR_STOP set, runs until it is stopped;
# "join SEG... -o OUT" makes OUT. Each start and stop is a line of $STANDIN_LOG.
cat >tool <<'TOOL'
#!/bin/bash
if [[ $1 == join ]]; then
    mkdir -- "${@: -1}"
    exit 0
fi
mkdir -- "$4"
echo started >>"$STANDIN_LOG"
if [[ -n ${WAIT_FOR_STOP:-} ]]; then
    sleep 60 &
    trap 'kill $!; echo stopped >>"$STANDIN_LOG"; exit 143' TERM
    wait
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

WAIT_FOR_STOP=1 "$FARM" -j 2 -n 2 --tool ./tool -o stopped show.dat 2>stderr &
farm=$!
for _ in $(seq 300); do
    (($(lines started) == 2)) && break
    sleep 0.1
done
(($(lines started) == 2)) || fail "the segments did not start: $(cat log)"
kill -TERM "$farm"
status=0
wait "$farm" || status=$?
((status == 143)) || fail "exit code $status after SIGTERM"
(($(lines stopped) == 2)) || fail "the segments were left running after SIGTERM: $(cat log)"
[[ ! -e stopped ]] || fail "an output after SIGTERM"
no_leftovers SIGTERM
echo "ok: SIGTERM to the farm script alone stops its segments and removes the work folder"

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
