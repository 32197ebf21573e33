# A private one-node Slurm cluster on this machine, for the farm's tests and for trying
# capture-farm.sh --slurm by hand: munged with a key of its own, slurmctld and slurmd with a
# generated slurm.conf, all of them as root and keeping every file in one folder. Nothing of the
# machine's own Slurm or munge set-up is read or touched; the daemons listen on free ports.
#
# Sourced: start_private_slurm DIR CPUS starts the cluster in DIR (which becomes traversable by
# all, as munged wants of every folder above its socket: DIR's own parents must be so already),
# exports SLURM_CONF for the client commands and sets slurm_pids; stop_private_slurm cancels whatever jobs are left, waits for them and ends the
# daemons by their PIDs. Run as a command, "bash scripts/private-slurm.sh DIR" starts one in DIR
# and leaves it running, and says how to use it and how to stop it.

# slurm_wait SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds; fails after SECONDS,
# or at once when COMMAND exits with 2 (it never will).
slurm_wait() {
    local deadline=$((SECONDS + $1)) status
    shift
    while :; do
        status=0
        "$@" >/dev/null 2>&1 || status=$?
        ((status == 0)) && return 0
        ((status != 2 && SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# alive PID: 2 when the process has ended.
alive() {
    kill -0 "$1" 2>/dev/null || return 2
}

# munged_answers, slurmctld_answers PID, slurm_node_idle PID: the daemon is up (the node has
# registered with the controller and takes jobs); 2 once the daemon has ended.
munged_answers() {
    alive "${slurm_pids[0]}" || return
    munge -n -S "$slurm_dir/munge/socket"
}
slurmctld_answers() {
    alive "$1" || return
    scontrol ping
}
slurm_node_idle() {
    alive "$1" || return
    [[ "$(sinfo -h -n "$slurm_node" -o %t)" == idle ]]
}

slurm_pids=()
slurm_dir=
# start_private_slurm DIR CPUS: 0 once the node takes jobs; otherwise 1, with the daemons' logs on
# stderr and nothing left running.
start_private_slurm() {
    slurm_dir=$1
    local cpus=$2 attempt port pid
    slurm_node=$(hostname -s)
    chmod 0711 "$slurm_dir"
    mkdir -p "$slurm_dir/state" "$slurm_dir/spool"
    mkdir -p -m 0755 "$slurm_dir/munge"
    mungekey --create --keyfile="$slurm_dir/munge.key" || return 1
    munged --foreground --socket="$slurm_dir/munge/socket" --key-file="$slurm_dir/munge.key" \
        --pid-file="$slurm_dir/munged.pid" --seed-file="$slurm_dir/munged.seed" \
        --log-file="$slurm_dir/munged.log" >"$slurm_dir/munged.out" 2>&1 &
    slurm_pids=($!)
    if ! slurm_wait 10 munged_answers; then
        echo "munged did not start:" >&2
        cat "$slurm_dir/munged.out" >&2
        stop_private_slurm
        return 1
    fi
    export SLURM_CONF=$slurm_dir/slurm.conf
    # Free ports: one pair after another until both daemons are up on theirs.
    for attempt in $(seq 10); do
        port=$((20000 + RANDOM % 40000))
        cat >"$SLURM_CONF" <<CONF
ClusterName=ostrel
SlurmctldHost=$slurm_node(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$slurm_dir/munge/socket
StateSaveLocation=$slurm_dir/state
SlurmdSpoolDir=$slurm_dir/spool
SlurmctldPidFile=$slurm_dir/slurmctld.pid
SlurmdPidFile=$slurm_dir/slurmd.pid
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
ReturnToService=2
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
NodeName=$slurm_node NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=1000 State=UNKNOWN
PartitionName=farm Nodes=$slurm_node Default=YES MaxTime=INFINITE State=UP
CONF
        slurmctld -D -i -f "$SLURM_CONF" >"$slurm_dir/slurmctld.log" 2>&1 &
        pid=$!
        if slurm_wait 15 slurmctld_answers "$pid"; then
            slurmd -D -f "$SLURM_CONF" -N "$slurm_node" >"$slurm_dir/slurmd.log" 2>&1 &
            slurm_pids+=("$pid" $!)
            slurm_wait 30 slurm_node_idle $! && return 0
            kill "${slurm_pids[@]:1}" 2>/dev/null || true
            wait "${slurm_pids[@]:1}" 2>/dev/null || true
            slurm_pids=("${slurm_pids[0]}")
        else
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
        # A port taken by someone else is worth another try; anything else is not.
        grep -q 'Address already in use' "$slurm_dir/slurmctld.log" "$slurm_dir/slurmd.log" 2>/dev/null || break
    done
    echo "the private Slurm cluster did not start:" >&2
    tail -n 20 "$slurm_dir/slurmctld.log" "$slurm_dir/slurmd.log" >&2 2>/dev/null || true
    stop_private_slurm
    return 1
}

# stop_private_slurm: no job of the cluster left running, then no daemon.
stop_private_slurm() {
    if ((${#slurm_pids[@]} > 1)); then
        scancel --full --partition=farm >/dev/null 2>&1 || true
        slurm_wait 30 slurm_queue_empty || echo "jobs of the private Slurm cluster did not end" >&2
    fi
    local pid
    for pid in "${slurm_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${slurm_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    slurm_pids=()
}

slurm_queue_empty() {
    local queued
    queued=$(squeue -h -o %i) && [[ -z "$queued" ]]
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    set -euo pipefail
    (($# == 1)) || { echo "usage: bash scripts/private-slurm.sh DIR" >&2; exit 2; }
    ((EUID == 0)) || { echo "private-slurm: the daemons run as root" >&2; exit 1; }
    mkdir -p "$1"
    start_private_slurm "$(realpath -- "$1")" "$(nproc)" || exit 1
    echo "A private Slurm cluster runs, with partition farm on node $slurm_node. Use it with"
    echo "  export SLURM_CONF=$SLURM_CONF"
    echo "and stop it (once its jobs have ended) with"
    echo "  kill \$(cat $slurm_dir/slurmd.pid $slurm_dir/slurmctld.pid $slurm_dir/munged.pid)"
fi
