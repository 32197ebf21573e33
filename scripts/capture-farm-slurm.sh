# Sourced by capture-farm.sh for --slurm, once the options are read and the work folder holds the
# datafile: writes the two job scripts into the work folder, submits the segments as one job array
# and the join as a job that runs once every task has succeeded, and waits for them.
#
# The steps run on the nodes read the variables FARM_WORK, FARM_SEGMENTS, FARM_TOOL and FARM_OUTPUT,
# K (the segment, from 1) and the capture options as "$@". capture-farm-kubernetes.yaml runs the
# very same text in its Indexed Job and its join Job.
segment_step=$(
    cat <<'STEP'
# Segment K of FARM_SEGMENTS, made in the work folder with the capture options "$@".
if [ ! -f "$FARM_WORK/show.dat" ]; then
    echo "capture-farm: segment $K on $(uname -n) cannot see $FARM_WORK/show.dat:" \
        "the work folder must be on a file system that every node sees" >&2
    exit 1
fi
case $FARM_OUTPUT in
*.[Mm][Pp]4) name=seg-$K.mp4 ;;
*) name=seg-$K ;;
esac
# --force: a task run again replaces what its first run left part-way.
cd -- "$FARM_WORK" && exec "$FARM_TOOL" capture show.dat -o "$name" --segment "$K/$FARM_SEGMENTS" --force "$@"
STEP
)
join_step=$(
    cat <<'STEP'
# The join, once every segment is whole: FARM_OUTPUT is written and then the work folder goes.
case $FARM_OUTPUT in
*.[Mm][Pp]4) suffix=.mp4 ;;
*) suffix= ;;
esac
parts=()
for ((k = 1; k <= FARM_SEGMENTS; k++)); do
    parts+=("$FARM_WORK/seg-$k$suffix")
done
"$FARM_TOOL" join "${parts[@]}" -o "$FARM_OUTPUT" || exit 1
case $FARM_OUTPUT in
"$FARM_WORK"/*) ;;
*) rm -rf -- "$FARM_WORK" ;;
esac
STEP
)

# job_script SBATCH-LINE...: a job script's head, its "#SBATCH" lines and the farm's variables; the
# step follows.
job_script() {
    local line
    echo '#!/bin/bash'
    for line in "$@" "${sbatch_options[@]}"; do
        echo "#SBATCH $line"
    done
    echo '# Written by capture-farm.sh --slurm: submitted again from this folder, it runs again.'
    printf 'export FARM_WORK=%q FARM_SEGMENTS=%q FARM_TOOL=%q FARM_OUTPUT=%q\n' \
        "$work" "$segments" "$tool" "$output"
}

# The logs are named relative to the job's folder, which is the one sbatch is run from: the work
# folder, whatever characters its path holds.
{
    job_script --job-name=capture-farm "--array=1-$segments${jobs:+%$jobs}" --output=seg-%a.log
    printf 'set --'
    # printf with no words would still print its format once, an empty word.
    (($# == 0)) || printf ' %q' "$@"
    echo
    echo 'K=$SLURM_ARRAY_TASK_ID'
    echo "$segment_step"
} >"$work/segment.sbatch"
{
    job_script --job-name=capture-farm-join --output=join.log
    echo "$join_step"
} >"$work/join.sbatch"

# submit SBATCH-ARGUMENT...: submits from the work folder and prints the job's id; sbatch's own
# message says why it could not.
submit() {
    local id
    id=$(cd "$work" && sbatch --parsable "$@") || return 1
    echo "${id%%;*}"
}

# array_ranges: the missing segments as the ranges sbatch's --array takes, "2,5-7".
array_ranges() {
    local k first= last= list=
    for k in "${missing[@]}" 0; do
        if [[ -n "$first" ]] && ((k == last + 1)); then
            last=$k
            continue
        fi
        if [[ -n "$first" ]]; then
            list+=${list:+,}$first
            ((last > first)) && list+=-$last
        fi
        first=$k
        last=$k
    done
    echo "$list"
}

quoted_work=$(printf '%q' "$work")
folder_after="(and the folder goes)"
remake_hint() {
    echo "capture-farm: once the fault is mended, the failed task(s) run again with" >&2
    echo "  cd $quoted_work && sbatch --wait --array=$(array_ranges) segment.sbatch" >&2
}
join_hint() {
    echo "  cd $quoted_work && sbatch --wait join.sbatch" >&2
}

# last_line FILE: the last line of FILE that is not blank, where a job wrote why it failed.
last_line() {
    grep -v '^[[:space:]]*$' -- "$1" 2>/dev/null | tail -n 1
}

array_job=$(submit segment.sbatch) ||
    { echo "capture-farm: the job array could not be submitted (sbatch's message is above)" >&2; exit 1; }
# From here on the jobs own the work folder: the join removes it, nothing else does. Waiting is all
# that a stop signal ends: the jobs hold work that a lost terminal must not cost.
keep_work=1
join_job=
stop_waiting() {
    if [[ -z "$join_job" ]]; then
        echo "capture-farm: stopped before the join was submitted; job array $array_job goes on, and" \
            "once it has succeeded, the work is finished with" >&2
        join_hint
    else
        echo "capture-farm: no longer waiting; the jobs go on (squeue -j $array_job,$join_job shows them," \
            "scancel $array_job $join_job ends them)" >&2
    fi
    exit $((128 + $1))
}
trap 'stop_waiting 1' HUP
trap 'stop_waiting 2' INT
trap 'stop_waiting 15' TERM
echo "capture-farm: job array $array_job: segments 1 to $segments, the log of segment K in $work/seg-K.log" >&2
# Without --kill-on-invalid-dep a join whose tasks failed would wait in the queue for ever.
if ! join_job=$(submit --dependency=afterok:"$array_job" --kill-on-invalid-dep=yes join.sbatch); then
    echo "capture-farm: the join could not be submitted (sbatch's message is above); job array" \
        "$array_job goes on, and once it has succeeded, the work is finished with" >&2
    join_hint
    exit 1
fi
echo "capture-farm: job $join_job: the join, once every task has succeeded; it writes $output" \
    "and removes $work" >&2
if [[ -z "$wait_for_jobs" ]]; then
    echo "capture-farm: not waiting: squeue -j $array_job,$join_job shows the jobs; should a task fail," \
        "the join is cancelled, the work folder stays and the failed tasks K,... and the join run again with" >&2
    echo "  cd $quoted_work && sbatch --wait --array=K,... segment.sbatch && sbatch --wait join.sbatch" >&2
    exit 0
fi

# Until neither job is queued or running: squeue lists them until then, and a job that ended long
# ago is an "Invalid job id". The pause grows to 5 s, which is little next to a capture.
pause=1
unanswered=0
while :; do
    status=0
    queued=$(squeue -h -j "$array_job,$join_job" -o %i 2>&1) || status=$?
    if ((status == 0)); then
        [[ -z "$queued" ]] && break
        unanswered=0
    elif [[ "$queued" == *"Invalid job id"* ]]; then
        break
    elif ((++unanswered == 10)); then
        echo "capture-farm: Slurm does not answer ($queued); the jobs may go on: squeue -j" \
            "$array_job,$join_job shows them" >&2
        exit 1
    fi
    sleep "$pause" &
    wait $! || true
    ((pause < 5)) && pause=$((pause + 1))
done

if [[ -e "$output" ]]; then
    echo "capture-farm: $output is written" >&2
    [[ -e "$work" ]] && echo "capture-farm: $work could not be removed" >&2
    exit 0
fi
if [[ ! -d "$work" ]]; then
    echo "capture-farm: $work is gone and $output was not written" >&2
    exit 1
fi
find_missing
if ((${#missing[@]} > 0)); then
    for k in "${missing[@]:0:20}"; do
        reason=$(last_line "$work/seg-$k.log")
        if [[ -n "$reason" ]]; then
            echo "capture-farm: task ${array_job}_$k (segment $k) failed: $reason" >&2
        else
            echo "capture-farm: task ${array_job}_$k (segment $k) left no log in $work: it did not run," \
                "or its node cannot see that folder" >&2
        fi
    done
    ((${#missing[@]} > 20)) && echo "capture-farm: and $((${#missing[@]} - 20)) more task(s) failed" >&2
    echo "capture-farm: so the join did not run" >&2
    if ((${#missing[@]} == segments)); then
        # Nothing finished to keep.
        keep_work=
    else
        keep_for_hand "$@"
    fi
    exit 1
fi
reason=$(last_line "$work/join.log")
echo "capture-farm: the join (job $join_job) failed: ${reason:-it left no log}" >&2
keep_for_hand "$@"
exit 1
