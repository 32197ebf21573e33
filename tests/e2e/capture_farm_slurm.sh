# The farm script on a real Slurm cluster: a private one of this machine (munged, slurmctld and
# slurmd with a key and a slurm.conf of their own, 2 CPUs), started here and stopped by PID at the
# end. Three folder segments made as a job array and joined by the join job are the single capture
# to the byte, and the partition, time limit, CPUs and memory asked for are the jobs' own; three MP4
# segments submitted without waiting are joined by the jobs alone into the single run's frame count
# and duration. A task made to fail fails the run and a join made to fail fails it too: the finished
# segments stay, the failed task is named with its reason, and the commands printed (the failed
# tasks again with --array, then the join) finish the work. A task that cannot see the datafile
# fails with that reason; a stop signal while the script waits ends the waiting, not the jobs.
source "$E2E_LIB"
if ((EUID != 0)); then
    echo "SKIP: the private Slurm cluster's daemons (munged, slurmctld, slurmd) run as root here"
    exit 77
fi
for program in mungekey munged slurmctld slurmd sbatch squeue scontrol; do
    command -v "$program" >/dev/null ||
        fail "$program is not installed: scripts/deps.sh installs scripts/debian-packages.txt"
done
source "$(dirname "$E2E_LIB")/../../scripts/private-slurm.sh"
trap 'stop_private_slurm; cleanup' EXIT
# munged wants every folder above its socket open to all.
chmod 0711 "$work"
mkdir -p "$work/cluster"
start_private_slurm "$work/cluster" 2 || fail "the private Slurm cluster did not start"

umask 022
mkdir -p "$work/content"
"$WRITE_CAPTURE_SHOW" "$work/content"
"$OSTREL_TOOL" pack "$work/content" -o "$work/show.dat" >/dev/null
cd "$work"

# farm ARGS...: the farm script through Slurm; sets status, its stderr in $work/stderr.
farm() {
    status=0
    "$FARM" --slurm "$@" >/dev/null 2>"$work/stderr" || status=$?
}
# job_of WHAT: the id of the job the farm script named as WHAT ("job array" or "job").
job_of() {
    sed -n "s/^capture-farm: $1 \([0-9]*\): .*/\1/p" "$work/stderr"
}
no_leftovers() {
    [[ -z "$(ls -A | grep '^\.capture-farm' || true)" ]] || fail "$1: the work folder was left behind"
}
finish_by_hand() {
    while IFS= read -r command; do
        (eval "$command") >/dev/null 2>&1 || fail "$1: '$command' failed"
    done < <(sed -n 's/^  //p' "$work/stderr")
}

span=(--from 15f --to 45f --size 160x120)
"$OSTREL_TOOL" capture show.dat -o whole "${span[@]}" >/dev/null 2>"$work/stderr" || fail "single capture failed"
"$OSTREL_TOOL" capture show.dat -o single.mp4 "${span[@]}" >/dev/null 2>"$work/stderr" || fail "single MP4 failed"

farm -n 3 --partition farm --time 10 --cpus-per-task 2 --mem 100 --tool "$OSTREL_TOOL" -o farmed show.dat "${span[@]}"
((status == 0)) || fail "the farm through Slurm failed: $(cat stderr)"
diff -r whole farmed >/dev/null || fail "the segments made by Slurm join to something else than the single capture"
no_leftovers "folder"
array=$(job_of "job array")
join=$(job_of job)
[[ -n "$array" && -n "$join" ]] || fail "the job ids were not printed: $(cat stderr)"
grep -q "farmed is written" stderr || fail "success was not reported: $(cat stderr)"
# field NAME RECORD: the value of NAME in a record of scontrol show job -o.
field() {
    [[ " $2 " =~ \ $1=([^ ]*)\  ]] && echo "${BASH_REMATCH[1]}"
}
join_record=$(scontrol show job -o "$join")
for id in "${array}_1" "${array}_2" "${array}_3" "$join"; do
    record=$(scontrol show job -o "$id")
    for pair in JobState=COMPLETED Partition=farm TimeLimit=00:10:00 NumCPUs=2 MinMemoryNode=100M; do
        [[ "$(field "${pair%%=*}" "$record")" == "${pair#*=}" ]] || fail "job $id is not $pair: $record"
    done
    [[ "$id" == "$join" || ! "$(field StartTime "$join_record")" < "$(field EndTime "$record")" ]] ||
        fail "the join started before task $id ended"
done
echo "ok: a folder capture as a job array and a join job is the single capture to the byte"

# MP4 segments, two tasks at a time, without waiting: the jobs alone finish the work.
farm --no-wait -j 2 -n 3 --tool "$OSTREL_TOOL" -o farmed.mp4 show.dat "${span[@]}"
((status == 0)) || fail "the farm without waiting failed: $(cat stderr)"
slurm_wait 300 slurm_queue_empty || fail "the jobs did not end"
[[ -f farmed.mp4 ]] || fail "the jobs did not write farmed.mp4: $(cat .capture-farm.*/*.log 2>/dev/null)"
no_leftovers "MP4"
probe() {
    ffprobe -v error -count_frames -select_streams v -show_entries "stream=$2" \
        -of default=noprint_wrappers=1:nokey=1 "$1"
}
for field in nb_read_frames duration; do
    [[ "$(probe farmed.mp4 $field)" == "$(probe single.mp4 $field)" ]] ||
        fail "the farmed MP4's $field is $(probe farmed.mp4 $field), the single run's $(probe single.mp4 $field)"
done
(($(probe farmed.mp4 nb_read_frames) == 30)) || fail "the farmed MP4 holds $(probe farmed.mp4 nb_read_frames) frames"
echo "ok: MP4 segments submitted without waiting are joined by the jobs into the single run's frames"

# A stand-in for ostrel-tool that fails segment 2, or the join, while the file "broken" is there.
cat >standin <<TOOL
#!/bin/bash
if [[ -e $work/broken ]]; then
    [[ \$1 == join ]] && [[ \$(cat $work/broken) == join ]] && { echo "join: made to fail" >&2; exit 1; }
    [[ \$1 == capture && " \$* " == *" --segment 2/3 "* ]] && [[ \$(cat $work/broken) == 2 ]] &&
        { echo "capture: made to fail" >&2; exit 1; }
fi
exec $(printf '%q' "$OSTREL_TOOL") "\$@"
TOOL
chmod +x standin
while IFS='|' read -r broken message kept; do
    echo "$broken" >broken
    farm -n 3 --tool ./standin -o repaired show.dat "${span[@]}"
    ((status == 1)) || fail "broken $broken: exit code $status"
    grep -q "$message" stderr || fail "broken $broken: $(cat stderr)"
    [[ ! -e repaired ]] || fail "broken $broken: an output"
    folder=$(sed -n 's/^capture-farm: .* kept in //p' stderr)
    [[ -n "$folder" ]] || fail "broken $broken: nothing kept: $(cat stderr)"
    [[ "$(cd "$folder" && echo seg-*/segment.txt)" == "$kept" ]] ||
        fail "broken $broken: kept $(cd "$folder" && echo seg-*/segment.txt)"
    rm broken
    finish_by_hand "broken $broken"
    diff -r whole repaired >/dev/null || fail "broken $broken: the work finished by hand differs from the single capture"
    [[ ! -e "$folder" ]] || fail "broken $broken: the work folder stayed after the join"
    rm -r repaired
done <<CASES
2|task [0-9]*_2 (segment 2) failed: capture: made to fail|seg-1/segment.txt seg-3/segment.txt
join|the join (job [0-9]*) failed: join: made to fail|seg-1/segment.txt seg-2/segment.txt seg-3/segment.txt
CASES
echo "ok: a failed task or join fails the run, keeps the finished segments, and the commands printed finish the work"

# The node holds the jobs until the work folder has lost the datafile, as on a node that does not
# see it: every task fails with that reason, and with nothing finished nothing is kept.
join_queued() {
    [[ -n "$(squeue -h -n capture-farm-join -o %i)" ]]
}
hold_jobs() {
    scontrol update NodeName="$slurm_node" State=DRAIN Reason=held-by-test || fail "the node could not be drained"
    "$FARM" --slurm -n 2 --tool "$OSTREL_TOOL" -o "$1" show.dat "${span[@]}" >/dev/null 2>"$work/stderr" &
    farm_pid=$!
    slurm_wait 30 join_queued || fail "$1: no join job queued"
}
release_jobs() {
    scontrol update NodeName="$slurm_node" State=RESUME || fail "the node could not be resumed"
}
hold_jobs unseen
rm .capture-farm.*/show.dat
release_jobs
status=0
wait "$farm_pid" || status=$?
((status == 1)) || fail "a datafile not seen: exit code $status"
(($(grep -c "cannot see .*show.dat: the work folder must be on a file system that every node sees" stderr) == 2)) ||
    fail "a datafile not seen: $(cat stderr)"
[[ ! -e unseen ]] || fail "a datafile not seen: an output"
no_leftovers "a datafile not seen"
echo "ok: a task that cannot see the datafile fails with that reason"

# SIGTERM while the script waits: it stops waiting, and the jobs stay queued.
hold_jobs stopped
kill -TERM "$farm_pid"
status=0
wait "$farm_pid" || status=$?
((status == 143)) || fail "SIGTERM while waiting: exit code $status"
grep -q "no longer waiting; the jobs go on" stderr || fail "SIGTERM while waiting: $(cat stderr)"
(($(squeue -h -o %i | wc -l) == 2)) || fail "SIGTERM while waiting: the jobs left the queue: $(squeue)"
scancel "$(job_of "job array")" "$(job_of job)"
release_jobs
echo "ok: a stop signal ends the waiting, not the jobs"
