#!/usr/bin/env bash
# A capture cut into N segments that run apart and are joined into one output: GNU parallel runs
# them, here with -j or on other machines with --sshlogin (the datafile goes out, the segments come
# back, the remote work folder is removed), or a Slurm cluster runs them as one job array with
# --slurm. Ostrel schedules nothing itself: each segment is one plain "ostrel-tool capture
# --segment K/N" and every machine computes its own frames from K and N.
#
#   scripts/capture-farm.sh [-j JOBS] [--sshlogin LOGIN]... [--ssh COMMAND] [--tool PATH]
#                           -n N -o OUT [--] DATAFILE [capture options: --size, --fps, --from, --to]
#   scripts/capture-farm.sh --slurm [--partition P] [--time T] [--cpus-per-task C] [--mem M]
#                           [--no-wait] [-j JOBS] [--tool PATH] -n N -o OUT [--] DATAFILE [...]
#
# N is 1 to 10000, as for capture --segment. OUT ending in .mp4 is an MP4, anything else a folder,
# as for capture. -j is the number of segments run at once on each machine (default: one per core),
# with --slurm in the whole array (default: as many as the cluster gives). --tool names ostrel-tool
# on every machine (default: ostrel-tool on PATH). --sshlogin and --ssh are GNU parallel's own:
# "4/user@host" runs four segments at once on host; ":" is this machine. The segments are made in a
# folder beside OUT, which goes once the join is done. When a segment fails, does not come back from
# its machine or the join fails, the segments made are kept there and the last lines name the
# folder and the commands that finish the work by hand.
#
# --slurm submits a job array of N tasks (segment K is task K) and a join job that runs once every
# task has succeeded; --partition, --time, --cpus-per-task and --mem are sbatch's own and apply to
# each task and to the join. OUT's folder must be on a file system that every node sees: the work
# folder is made there and holds the datafile, the segments, the job scripts and each task's log; a
# task that cannot see the datafile fails and says so. The script prints the job ids and waits for
# the jobs; with --no-wait it ends once they are submitted. A stop signal while it waits ends the
# waiting, not the jobs. A failed task cancels the join; "cd WORK && sbatch --wait --array=2,5
# segment.sbatch" runs tasks 2 and 5 again, and "cd WORK && sbatch --wait join.sbatch" joins.
set -euo pipefail

usage() {
    awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0" >&2
    exit 2
}

jobs=
segments=
output=
tool=ostrel-tool
ssh_command=
logins=()
slurm=
wait_for_jobs=1
sbatch_options=()
while (($# > 0)); do
    case $1 in
    -j) jobs=${2:?-j needs a number}; shift 2 ;;
    -n) segments=${2:?-n needs a number}; shift 2 ;;
    -o) output=${2:?-o needs a name}; shift 2 ;;
    --tool) tool=${2:?--tool needs a path}; shift 2 ;;
    --sshlogin) logins+=(--sshlogin "${2:?--sshlogin needs a login}"); shift 2 ;;
    --ssh) ssh_command=${2:?--ssh needs a command}; shift 2 ;;
    --slurm) slurm=1; shift ;;
    --no-wait) wait_for_jobs=; shift ;;
    --partition | --time | --cpus-per-task | --mem)
        # Each becomes one "#SBATCH" line of the job scripts: one word, as sbatch takes it.
        [[ "${2:-}" =~ ^[A-Za-z0-9][A-Za-z0-9_.,:+-]*$ ]] ||
            { echo "capture-farm: $1 takes one word such as sbatch takes" >&2; exit 2; }
        sbatch_options+=("$1=$2"); shift 2 ;;
    -h | --help) usage ;;
    --) shift; break ;;
    -*) echo "capture-farm: unknown option $1" >&2; usage ;;
    *) break ;;
    esac
done
(($# >= 1)) || usage
[[ -n "$output" ]] || { echo "capture-farm: missing -o OUT" >&2; usage; }
# Checked before seq lists the segments: a slip of the finger must not list billions of them.
[[ "$segments" =~ ^[1-9][0-9]{0,4}$ ]] && ((segments <= 10000)) ||
    { echo "capture-farm: -n takes a whole number from 1 to 10000" >&2; exit 2; }
[[ -z "$jobs" || "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "capture-farm: -j takes a whole number from 1" >&2; exit 2; }
if [[ -n "$slurm" ]]; then
    ((${#logins[@]} == 0)) && [[ -z "$ssh_command" ]] ||
        { echo "capture-farm: --sshlogin and --ssh are GNU parallel's; Slurm chooses the machines itself" >&2; exit 2; }
else
    ((${#sbatch_options[@]} == 0)) && [[ -n "$wait_for_jobs" ]] ||
        { echo "capture-farm: --partition, --time, --cpus-per-task, --mem and --no-wait go with --slurm" >&2; exit 2; }
fi
datafile=$1
shift
capture_options=("$@")
if [[ -n "$slurm" ]]; then
    command -v sbatch >/dev/null || { echo "capture-farm: sbatch is not installed (Debian package slurm-client)" >&2; exit 1; }
else
    command -v parallel >/dev/null || { echo "capture-farm: GNU parallel is not installed (Debian package parallel)" >&2; exit 1; }
fi
[[ -f "$datafile" ]] || { echo "capture-farm: $datafile is not a datafile" >&2; exit 1; }
[[ -e "$output" ]] && { echo "capture-farm: $output already exists" >&2; exit 1; }

output=$(realpath -m -- "$output")
# The file itself: a link (a relative one above all) would be linked into the work folder as a link.
datafile=$(realpath -e -- "$datafile")
# The segments run inside the work folder: a tool named by a path is named from the root.
[[ "$tool" == */* ]] && tool=$(realpath -- "$tool")
work=$(mktemp -d "$(dirname -- "$output")/.capture-farm.XXXXXX")
# Set once the folder holds finished work that nothing else holds.
keep_work=
trap '[[ -n "$keep_work" ]] || rm -rf -- "$work"' EXIT
# The segments' commands see the datafile under one plain name in the work folder, here and on every
# remote machine, whatever its own name holds.
ln -- "$datafile" "$work/show.dat" 2>/dev/null || cp -- "$datafile" "$work/show.dat"

shopt -s nocasematch
if [[ "$output" == *.mp4 ]]; then
    segment='seg-{}.mp4'
    # What makes a segment whole, the manifest last; the glob names the segments alone.
    parts=('seg-{}.mp4' 'seg-{}.mp4.wav' 'seg-{}.mp4.segment.txt')
    glob='seg-*.mp4'
else
    segment='seg-{}'
    parts=('seg-{}/segment.txt')
    glob='seg-*'
fi
shopt -u nocasematch

# missing: the segments that are not whole in the work folder. A job's exit status is its capture's
# alone: a segment that did not come back from its machine shows only here.
missing=()
find_missing() {
    local k part
    missing=()
    for k in $(seq "$segments"); do
        for part in "${parts[@]}"; do
            if [[ ! -f "$work/${part//\{\}/$k}" ]]; then
                missing+=("$k")
                break
            fi
        done
    done
}

# missing_list: the missing segments for a message, the first 20 of them.
missing_list() {
    local list=${missing[*]:0:20}
    ((${#missing[@]} > 20)) && list+=" and $((${#missing[@]} - 20)) more"
    echo "$list"
}

# remake_hint CAPTURE-OPTION...: how the missing segments are made by hand, as stderr lines.
remake_hint() {
    local options=
    (($# > 0)) && options=$(printf ' %q' "$@")
    echo "capture-farm: segment(s) $(missing_list) not there; each K is made there with" >&2
    # --force: a segment stopped part-way left what it had written.
    echo "  cd $(printf '%q' "$work") && $(printf '%q ' "$tool")capture show.dat -o ${segment//\{\}/K}" \
        "--segment K/$segments --force$options" >&2
}

# join_hint: the command that joins the whole segments by hand, as a stderr line.
join_hint() {
    echo "  $(printf '%q ' "$tool")join $(printf '%q' "$work")/$glob -o $(printf '%q' "$output")" >&2
}

# keep_for_hand CAPTURE-OPTION...: the work folder stays, with the commands that finish the work by
# hand on stderr; what becomes of the folder then is folder_after's.
folder_after="(and the folder may go)"
keep_for_hand() {
    keep_work=1
    echo "capture-farm: $((segments - ${#missing[@]})) finished segment(s) kept in $work" >&2
    if ((${#missing[@]} > 0)); then
        remake_hint "$@"
        echo "capture-farm: and then the work is finished $folder_after with" >&2
    else
        echo "capture-farm: every segment is there; the work is finished $folder_after with" >&2
    fi
    join_hint
}

if [[ -n "$slurm" ]]; then
    source "$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")/capture-farm-slurm.sh"
    exit
fi

returns=(--return "$segment")
[[ "$segment" == *.mp4 ]] && returns+=(--return 'seg-{}.mp4.wav' --return 'seg-{}.mp4.segment.txt')

# Without -j, parallel runs as many jobs on each machine as it has cores, or as its "N/" login says.
parallel_options=()
[[ -n "$jobs" ]] && parallel_options+=(-j "$jobs")
if ((${#logins[@]} > 0)); then
    parallel_options+=("${logins[@]}" --workdir ... --transferfile show.dat "${returns[@]}" --cleanup)
    [[ -n "$ssh_command" ]] && parallel_options+=(--ssh "$ssh_command")
fi
# Each step runs in the background while this script waits for it. Ctrl+C in a terminal reaches it
# anyway; a signal sent to this script alone is handed on, so neither parallel's segments nor the
# join go on behind it. Segments already whole are kept, as after a failure: a stop is no reason to
# lose them.
runner=
stop() {
    [[ -n "$runner" ]] && { kill -TERM "$runner" 2>/dev/null || true; wait "$runner" || true; }
    find_missing
    ((${#missing[@]} < segments)) && keep_for_hand "${capture_options[@]}"
    exit $((128 + $1))
}
trap 'stop 1' HUP
trap 'stop 2' INT
trap 'stop 15' TERM

# GNU parallel runs a job for ":" (this machine) in a fresh folder of its own, and neither sends
# the datafile there nor brings a segment back: such a job works in the work folder itself. -q quotes
# every word of the command, so no option or name is read by a shell on the way.
in_place='if [ "$PARALLEL_SSHLOGIN" = : ]; then cd -- "$1" || exit 1; fi; shift; exec "$@"'
(cd "$work" && exec parallel -q --halt now,fail=1 "${parallel_options[@]}" sh -c "$in_place" sh "$work" \
    "$tool" capture show.dat -o "$segment" --segment "{}/$segments" "$@" ::: $(seq "$segments")) &
runner=$!
status=0
wait "$runner" || status=$?
find_missing
if ((status != 0)); then
    echo "capture-farm: a segment failed (its message is above)" >&2
    ((${#missing[@]} < segments)) && keep_for_hand "$@"
    exit 1
fi
if ((${#missing[@]} > 0)); then
    echo "capture-farm: a segment did not come back whole from the machine that made it" >&2
    keep_for_hand "$@"
    exit 1
fi

joined=()
for k in $(seq "$segments"); do
    joined+=("$work/${segment//\{\}/$k}")
done
"$tool" join "${joined[@]}" -o "$output" &
runner=$!
status=0
wait "$runner" || status=$?
if ((status != 0)); then
    echo "capture-farm: the join failed (its message is above)" >&2
    keep_for_hand "$@"
    exit 1
fi
