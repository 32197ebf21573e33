# The farm script's own failure paths, with a stand-in for ostrel-tool so that no show is captured:
# a stop signal sent to the script alone ends the segments or the join it started, and leaves the
# work folder only when it holds a whole segment; a failed join, a failed segment or one that did not come back keeps the finished
# segments and names the commands that finish the work, which do; an -n outside what capture takes
# is refused before anything is made; "--" lets a datafile be named like an option; a datafile
# named by a relative link and the login ":" (this machine) work.
source "$E2E_LIB"
command -v parallel >/dev/null || { echo "SKIP: GNU parallel is not installed"; exit 77; }
cd "$work"
echo show >show.dat
# "capture show.dat -o SEG --segment K/N" makes SEG with its manifest from the datafile it is given,
# "join SEG... -o OUT" makes OUT; the step named in STANDIN_WAITS first runs until it is stopped.
# Segments listed in STANDIN_FAILS fail, those in STANDIN_LOSES come without their manifest (as from
# a return transfer that failed), and with STANDIN_JOIN_FAILS the join fails. Each start and stop is
# a line of $STANDIN_LOG.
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
    [[ -z ${STANDIN_JOIN_FAILS:-} ]] || { echo "join: refused" >&2; exit 1; }
    mkdir -- "${@: -1}"
else
    [[ "$(cat -- "$2")" == show ]] || { echo "capture: $2 is not the datafile" >&2; exit 1; }
    k=${6%/*}
    [[ ${7:-} == --force ]] && rm -rf -- "$4"
    [[ " ${STANDIN_FAILS:-} " != *" $k "* ]] || { echo "capture: segment $k failed" >&2; exit 1; }
    mkdir -- "$4"
    [[ " ${STANDIN_LOSES:-} " == *" $k "* ]] || : >"$4/segment.txt"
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
# Stopped in the capture no segment is whole and nothing stays; stopped in the join both are, and
# stay with the command that joins them.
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
    if [[ $1 == capture ]]; then
        no_leftovers "SIGTERM in $1"
    else
        local kept
        kept=$(ls -d .capture-farm.* 2>/dev/null || true)
        [[ -f "$kept/seg-1/segment.txt" && -f "$kept/seg-2/segment.txt" ]] ||
            fail "SIGTERM in join: the whole segments were not kept: $(cat stderr)"
        grep -q "join $work/$kept/seg-\* -o $work/stopped" stderr ||
            fail "SIGTERM in join: no command that finishes the join: $(cat stderr)"
        rm -rf -- "$kept"
    fi
}
stop_in capture 2
stop_in join 1
echo "ok: SIGTERM to the farm script alone stops its segments or its join, and keeps whole segments"

# A join that fails, a segment that fails and one that does not come back whole: exit 1, the
# finished segments stay in the work folder, and the commands printed for it (segment 2 made there
# where it is not, then the join) finish the work. With no segment finished, nothing is kept.
while IFS='|' read -r setting message; do
    status=0
    env $setting "$FARM" -j 1 -n 2 --tool ./tool -o kept show.dat 2>stderr || status=$?
    ((status == 1)) || fail "$setting: exit code $status"
    grep -q "$message" stderr || fail "$setting: $(cat stderr)"
    [[ ! -e kept ]] || fail "$setting: an output"
    folder=$(sed -n 's/^capture-farm: .* kept in //p' stderr)
    [[ -n "$folder" && -f "$folder/seg-1/segment.txt" ]] || fail "$setting: no finished segment kept: $(cat stderr)"
    while IFS= read -r command; do
        command=${command//seg-K/seg-2}
        (eval "${command//--segment K\//--segment 2/}") >/dev/null 2>&1 || fail "$setting: '$command' failed"
    done < <(sed -n 's/^  //p' stderr)
    [[ -d kept ]] || fail "$setting: the commands printed did not finish the work: $(cat stderr)"
    rm -rf kept "$folder"
done <<CASES
STANDIN_JOIN_FAILS=1|the join failed
STANDIN_FAILS=2|a segment failed
STANDIN_LOSES=2|did not come back whole
CASES
status=0
STANDIN_FAILS="1 2" "$FARM" -j 1 -n 2 --tool ./tool -o kept show.dat 2>stderr || status=$?
((status == 1)) || fail "no segment made: exit code $status"
no_leftovers "no segment made"
echo "ok: what a failed farm finished is kept, with the commands that finish it"

# A datafile named by a relative link, and segments made on this machine as the login ":".
ln -s show.dat linked.dat
for login in "" ":" "2/:"; do
    "$FARM" -n 3 ${login:+--sshlogin "$login"} --tool ./tool -o "local${#login}" linked.dat 2>stderr ||
        fail "login '$login': $(cat stderr)"
    [[ -d "local${#login}" ]] || fail "login '$login': no output"
    no_leftovers "login '$login'"
done
echo "ok: a datafile through a relative link, and the login \":\""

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
