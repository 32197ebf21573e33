# The farm script's many-machine path for real: GNU parallel sends the datafile over ssh to this same
# machine, runs three segments there two at a time, brings them back and cleans up, and the joined
# folder is the single capture to the byte; so it is with the login ":" (this machine) beside the
# remote one. A segment that does not come back (its return transfer fails) fails the farm, which
# keeps the other and prints the commands that finish the work, and they do. The test starts its own
# sshd on a free port of 127.0.0.1 with a throw-away host key and user key, and needs nothing from
# the machine's own ssh set-up. sshd runs only as root: as anyone else the test is skipped.
source "$E2E_LIB"
if ((EUID != 0)); then
    echo "SKIP: a private sshd needs root"
    exit 77
fi
umask 022
mkdir -p "$work/content" "$work/ssh"
"$WRITE_CAPTURE_SHOW" "$work/content"
"$OSTREL_TOOL" pack "$work/content" -o "$work/show.dat" >/dev/null
cd "$work"

keys=$work/ssh
ssh-keygen -q -t ed25519 -N '' -f "$keys/host_key" || fail "no host key"
ssh-keygen -q -t ed25519 -N '' -f "$keys/user_key" || fail "no user key"
cp "$keys/user_key.pub" "$keys/authorized_keys"
cat >"$keys/sshd_config" <<CONFIG
ListenAddress 127.0.0.1
HostKey $keys/host_key
AuthorizedKeysFile $keys/authorized_keys
PidFile $keys/sshd.pid
StrictModes no
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
CONFIG
# A sanitizer build's options (suppressions, where reports go) reach the captures run over ssh too.
for name in TSAN_OPTIONS ASAN_OPTIONS UBSAN_OPTIONS; do
    [[ -n "${!name:-}" ]] && printf 'SetEnv %s="%s"\n' "$name" "${!name}" >>"$keys/sshd_config"
done
# sshd's privilege separation needs this empty folder; a machine without an sshd of its own lacks it.
mkdir -p /run/sshd

sshd_pid=
stop_sshd() {
    [[ -n "$sshd_pid" ]] && kill "$sshd_pid" 2>/dev/null || true
    cleanup
}
trap stop_sshd EXIT
# A free port: one sshd after another on random ports until one is listening.
port=
for attempt in $(seq 20); do
    candidate=$((20000 + RANDOM % 40000))
    /usr/sbin/sshd -D -e -f "$keys/sshd_config" -p "$candidate" 2>"$keys/sshd.log" &
    sshd_pid=$!
    for _ in $(seq 50); do
        grep -q 'Server listening' "$keys/sshd.log" && break
        kill -0 "$sshd_pid" 2>/dev/null || break
        sleep 0.1
    done
    if grep -q 'Server listening' "$keys/sshd.log"; then
        port=$candidate
        break
    fi
    kill "$sshd_pid" 2>/dev/null || true
    wait "$sshd_pid" 2>/dev/null || true
    sshd_pid=
done
[[ -n "$port" ]] || fail "sshd did not start: $(cat "$keys/sshd.log")"

ssh_command="ssh -F /dev/null -p $port -i $keys/user_key -o IdentitiesOnly=yes -o BatchMode=yes"
ssh_command+=" -o UserKnownHostsFile=$keys/known_hosts -o StrictHostKeyChecking=accept-new"
login="2/$(id -un)@127.0.0.1"
$ssh_command "$(id -un)@127.0.0.1" true || fail "ssh to the private sshd failed: $(cat "$keys/sshd.log")"

span=(--from 15f --to 64f)
"$OSTREL_TOOL" capture show.dat -o whole "${span[@]}" >/dev/null 2>"$work/stderr" || fail "single capture failed"
"$FARM" -n 3 --sshlogin "$login" --ssh "$ssh_command" --tool "$OSTREL_TOOL" -o farmed show.dat "${span[@]}" \
    >/dev/null 2>"$work/stderr" || fail "the farm script over ssh failed"
diff -r whole farmed >/dev/null || fail "the segments made over ssh join to something else than the single capture"
[[ -z "$(ls -A | grep '^\.')" ]] || fail "the farm script left $(ls -A | grep '^\.')"
# --cleanup: nothing of the jobs stays in the remote work folders.
leftover=$(find ~/.parallel/tmp -name 'seg-*' -o -name show.dat 2>/dev/null | head -n 3)
[[ -z "$leftover" ]] || fail "the remote side kept $leftover"
grep -q 'Accepted publickey' "$keys/sshd.log" || fail "the private sshd saw no login"
echo "ok: three segments made over ssh, two at a time, joined to the single capture"

# One segment here and one over ssh, at once.
"$FARM" -n 2 --sshlogin 1/: --sshlogin "1/$(id -un)@127.0.0.1" --ssh "$ssh_command" --tool "$OSTREL_TOOL" -o mixed show.dat \
    "${span[@]}" >/dev/null 2>"$work/stderr" || fail "the farm script here and over ssh failed"
diff -r whole mixed >/dev/null || fail "the segments made here and over ssh join to something else than the single capture"
[[ -z "$(ls -A | grep '^\.')" ]] || fail "the farm script here and over ssh left $(ls -A | grep '^\.')"
echo "ok: segments made here and over ssh joined to the single capture"

# An ssh that fails every transfer of segment 2 back to this machine: the job's own status is 0.
cat >"$keys/lossy-ssh" <<SSH
#!/bin/bash
[[ "\$*" == *"rsync --server --sender"* && "\$*" == *seg-2* ]] && exit 12
exec $ssh_command "\$@"
SSH
chmod +x "$keys/lossy-ssh"
status=0
"$FARM" -n 2 --sshlogin "$login" --ssh "$keys/lossy-ssh" --tool "$OSTREL_TOOL" -o lossy show.dat "${span[@]}" \
    >/dev/null 2>"$work/stderr" || status=$?
((status == 1)) || fail "a segment that did not come back: exit code $status"
grep -q "did not come back" "$work/stderr" || fail "a segment that did not come back: $(cat "$work/stderr")"
[[ ! -e lossy ]] || fail "a segment that did not come back: an output"
while IFS= read -r command; do
    command=${command//seg-K/seg-2}
    (eval "${command//--segment K\//--segment 2/}") >/dev/null 2>&1 || fail "'$command' failed"
done < <(sed -n 's/^  //p' "$work/stderr")
diff -r whole lossy >/dev/null || fail "the work finished by hand differs from the single capture: $(cat "$work/stderr")"
echo "ok: a segment that did not come back fails the farm, and the commands printed finish the work"
