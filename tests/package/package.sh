#!/usr/bin/env bash
# The Debian package as a user gets it: made by cpack (scripts/build-deb.sh, from build-deb unless a
# package is given), checked by lintian and desktop-file-validate, installed with apt-get, its two
# programs run, two seconds of the installed show played from /tmp under a private Xvfb, then
# purged, and every file it had installed gone. Needs root (it installs into this machine) and
# refuses to touch an ostrel installed before.
#
#   bash tests/package/package.sh [--deb FILE]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/xvfb.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
deb=
case "${1:-}" in
"") ;;
--deb) deb=${2:?--deb needs a file} ;;
*) fail "usage: package.sh [--deb FILE]" ;;
esac
[[ $(id -u) -eq 0 ]] || fail "installing the package needs root"
if dpkg-query -W -f='${Status}' ostrel 2>/dev/null | grep -q 'installed'; then
    fail "an ostrel package is installed already; this test would remove it"
fi

work=$(mktemp -d)
xvfb_pid=
player_pid=
installed=
cleanup() {
    [[ -n "$player_pid" ]] && kill -KILL "$player_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill -KILL "$xvfb_pid" 2>/dev/null || true
    [[ -n "$installed" ]] && DEBIAN_FRONTEND=noninteractive apt-get purge -y -q ostrel >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

started=$(date +%s)
if [[ -z "$deb" ]]; then
    deb=$(bash "$root/scripts/build-deb.sh" | tail -n 1) || fail "making the package failed"
fi
[[ -f "$deb" ]] || fail "$deb is no file"
echo "ok: $(basename "$deb") made"
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2' || fail "the package depends on no SDL: $(dpkg-deb -f "$deb" Depends)"
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian reported errors"; }
echo "ok: lintian reports no error ($(grep -c '^W:' "$work/lintian.log" || true) warnings)"
dpkg-deb -x "$deb" "$work/contents"
desktop-file-validate "$work/contents/usr/share/applications/ostrel.desktop" ||
    fail "desktop-file-validate rejected the desktop entry"
echo "ok: the desktop entry validates"

# apt-get wants a path it can tell from a package name, and reads it as the _apt user.
cp "$deb" "$work/"
chmod 755 "$work"
installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$work/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get install failed"; }
dpkg -L ostrel >"$work/files"
for path in /usr/games/ostrel /usr/bin/ostrel-tool /usr/share/games/ostrel/ZUVEDER.DAT \
    /usr/share/man/man6/ostrel.6.gz /usr/share/man/man1/ostrel-tool.1.gz \
    /usr/share/applications/ostrel.desktop /usr/share/doc/ostrel/copyright; do
    grep -qx "$path" "$work/files" || fail "the package does not install $path"
done
for page in ostrel.6 ostrel-tool.1; do
    zcat "/usr/share/man/man${page##*.}/$page.gz" | grep -q '^\.TH' || fail "$page is no manual page"
done
echo "ok: installed with apt-get"

[[ $(cd /tmp && /usr/games/ostrel --version) == "Ostrel V1.2" ]] ||
    fail "ostrel --version"
ostrel-tool --help >"$work/tool-help" || fail "ostrel-tool --help failed"
grep -q 'pack' "$work/tool-help" || fail "ostrel-tool --help does not list pack"
echo "ok: ostrel --version and ostrel-tool --help"

# Two seconds of the installed show from a folder without a datafile: the player must find the
# installed one. Escape then cuts it short, and the script runs to its end without waiting.
start_private_xvfb "$work" 640x480 || fail "Xvfb did not start"
(cd /tmp && exec /usr/games/ostrel) 2>"$work/stderr" &
player_pid=$!
timeout 60 xdotool search --sync --onlyvisible --name '^Ostrel V1\.2$' >/dev/null ||
    { cat "$work/stderr"; fail "the installed player showed no window"; }
sleep 2
kill -0 "$player_pid" 2>/dev/null || { cat "$work/stderr"; fail "the installed player ended within two seconds"; }
xdotool key Escape
for _ in $(seq 300); do
    kill -0 "$player_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$player_pid" 2>/dev/null && fail "the installed player did not end within 30 s of Escape"
status=0
wait "$player_pid" || status=$?
player_pid=
((status == 0)) || { cat "$work/stderr"; fail "the installed player ended with $status"; }
{ kill -KILL "$xvfb_pid" && wait "$xvfb_pid"; } 2>/dev/null || true
xvfb_pid=
echo "ok: the installed show played from /tmp and ended with 0 on Escape"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -q ostrel >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get purge failed"; }
installed=
left=()
while read -r path; do
    # Folders the system shares with other packages stay; anything of Ostrel's own must go.
    if [[ -d "$path" ]]; then
        [[ "$path" == *ostrel* ]] && left+=("$path")
    elif [[ -e "$path" || -L "$path" ]]; then
        left+=("$path")
    fi
done <"$work/files"
((${#left[@]} == 0)) || fail "left behind after purge: ${left[*]}"
echo "ok: purged, nothing of the package left ($(wc -l <"$work/files") paths checked)"
echo "package test done in $(($(date +%s) - started)) s"
