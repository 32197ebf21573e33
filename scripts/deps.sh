#!/usr/bin/env bash
# Installs the Debian packages of scripts/debian-packages.txt that are not installed yet; with
# --check only names them and fails, installing nothing (for runs without root).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
missing=()
while read -r package; do
    [[ -z "$package" || "$package" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done < "$here/debian-packages.txt"
if ((${#missing[@]})) && [[ "${1:-}" == --check ]]; then
    echo "Debian packages missing: ${missing[*]}" >&2
    echo "install them with: sudo bash scripts/deps.sh" >&2
    exit 1
fi
if ((${#missing[@]})); then
    echo "Installing missing Debian packages: ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
