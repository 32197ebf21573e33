# The farm's Kubernetes manifest: it parses as YAML into an Indexed Job of the segments, as many as
# FARM_SEGMENTS says, and a join Job created suspended; both set the FARM_* variables that the job
# scripts of capture-farm.sh --slurm export, no more and no fewer, and run the very steps of those job
# scripts, the segment's K taken from JOB_COMPLETION_INDEX. Run here as its pods would run them, its
# steps make three segments and join them into the single capture, and the work folder goes.
# The job scripts come from the farm script under a stand-in sbatch, since no cluster is needed.
source "$E2E_LIB"
manifest=$(dirname "$FARM")/capture-farm-kubernetes.yaml
# Debian's own Python, which python3-yaml serves.
python=/usr/bin/python3
"$python" -c 'import yaml' 2>/dev/null || fail "python3-yaml is not installed: scripts/deps.sh installs it"
umask 022
mkdir -p "$work/content" "$work/bin"
"$WRITE_CAPTURE_SHOW" "$work/content"
"$OSTREL_TOOL" pack "$work/content" -o "$work/show.dat" >/dev/null
cd "$work"

printf '#!/bin/sh\necho 7\n' >bin/sbatch
# A stand-in for ostrel-tool that writes down its words, one a line.
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/words"\n' "$work" >bin/recorder
chmod +x bin/sbatch bin/recorder
PATH=$work/bin:$PATH "$FARM" --slurm --no-wait -n 3 --tool bin/recorder -o out.mp4 show.dat 2>stderr ||
    fail "the farm script under a stand-in sbatch failed: $(cat stderr)"
folder=$(echo .capture-farm.*)
[[ -f "$folder/segment.sbatch" && -f "$folder/join.sbatch" ]] || fail "no job scripts: $(cat stderr)"
# Task 2 as Slurm runs it: the capture gets the words it needs and no others, none of them empty.
(cd "$folder" && SLURM_ARRAY_TASK_ID=2 bash segment.sbatch) || fail "the segment's job script failed"
printf '%s\n' capture show.dat -o seg-2.mp4 --segment 2/3 --force >words-wanted
cmp -s words words-wanted || fail "task 2 ran the capture with: $(cat -A words)"
# The steps of the job scripts: what follows K in the segment's, the variables in the join's.
sed '1,/^K=\$SLURM_ARRAY_TASK_ID$/d' "$folder/segment.sbatch" >slurm-segment
sed '1,/^export FARM_/d' "$folder/join.sbatch" >slurm-join
grep -o 'FARM_[A-Z_]*=' "$folder/segment.sbatch" | tr -d = | sort >slurm-variables
grep -o 'FARM_[A-Z_]*=' "$folder/join.sbatch" | tr -d = | sort | cmp -s - slurm-variables ||
    fail "the job scripts set different variables"
[[ -s slurm-segment && -s slurm-join && -s slurm-variables ]] || fail "the job scripts hold no steps"

# The manifest's two Jobs checked, and their steps and variables written out as the job scripts' are.
"$python" - "$manifest" <<'PYTHON' || fail "the manifest is not what the farm runs"
import sys, yaml

with open(sys.argv[1]) as f:
    documents = [d for d in yaml.safe_load_all(f) if d is not None]
jobs = {d["metadata"]["name"]: d for d in documents if d.get("kind") == "Job"}
assert set(jobs) == {"ostrel-capture-segments", "ostrel-capture-join"}, f"Jobs {sorted(jobs)}"
segments, join = jobs["ostrel-capture-segments"]["spec"], jobs["ostrel-capture-join"]["spec"]

def container(job):
    (only,) = job["template"]["spec"]["containers"]
    return only

def variables(job):
    return {e["name"]: e["value"] for e in container(job)["env"]}

def step(job, name):
    command = container(job)["command"]
    assert command[:2] == ["bash", "-c"] and command[3:] == [name], f"{name} runs {command[:2]}...{command[3:]}"
    return command[2]

assert segments["completionMode"] == "Indexed", "the segments are no Indexed Job"
assert segments["completions"] == int(variables(segments)["FARM_SEGMENTS"]), "completions is not FARM_SEGMENTS"
assert join.get("suspend") is True, "the join Job is not created suspended"
assert "completionMode" not in join, "the join is indexed"
assert variables(segments) == variables(join), "the Jobs set different variables"
assert all(isinstance(a, str) for a in container(segments)["args"]), "the capture options are not words"
text = step(segments, "segment")
first, rest = text.split("\n", 1)
assert first == "K=$((JOB_COMPLETION_INDEX + 1))", f"the segment's K is {first}"
open("kubernetes-segment", "w").write(rest)
open("kubernetes-segment-pod", "w").write(text)
open("kubernetes-join", "w").write(step(join, "join"))
open("kubernetes-variables", "w").write("".join(n + "\n" for n in sorted(variables(segments))))
PYTHON
for part in segment join variables; do
    diff "slurm-$part" "kubernetes-$part" >diff-$part || fail "the manifest's $part differs from the job script's: $(cat diff-$part)"
done
echo "ok: the manifest parses, and its Jobs set the job scripts' variables and run their steps"

# The manifest's steps run as its pods: three indexes of segments, then the join.
span=(--from 15f --to 45f --size 160x120)
"$OSTREL_TOOL" capture show.dat -o whole "${span[@]}" >/dev/null 2>stderr || fail "single capture failed"
mkdir -p data/work
cp show.dat data/work/show.dat
pod() {
    env FARM_WORK="$work/data/work" FARM_SEGMENTS=3 FARM_TOOL="$OSTREL_TOOL" FARM_OUTPUT="$work/data/joined" "$@"
}
for index in 0 1 2; do
    pod JOB_COMPLETION_INDEX=$index bash -c "$(cat kubernetes-segment-pod)" segment "${span[@]}" >/dev/null 2>stderr ||
        fail "the manifest's segment $index failed: $(cat stderr)"
done
pod bash -c "$(cat kubernetes-join)" join >/dev/null 2>stderr || fail "the manifest's join failed: $(cat stderr)"
diff -r whole data/joined >/dev/null || fail "the manifest's steps join to something else than the single capture"
[[ ! -e data/work ]] || fail "the manifest's join left the work folder"
echo "ok: the manifest's steps make and join the segments into the single capture"
