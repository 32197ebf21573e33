#!/usr/bin/env bash
# Fails when a C or C++ source the repository tracks differs from what the repo's .clang-format
# makes of it, naming each such file. `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null ||
    { echo "check-format: clang-format is missing (Debian package clang-format)" >&2; exit 1; }
findings=$(git ls-files -z -- '*.c' '*.cpp' '*.h' |
    xargs -0 -n 50 -P "$(nproc)" clang-format --dry-run --Werror 2>&1 >/dev/null) || true
bad=$(grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$findings" | cut -d: -f1 | sort -u || true)
if [[ -n "$bad" || -n "$findings" ]]; then
    [[ -n "$bad" ]] || { echo "$findings" >&2; echo "check-format: clang-format failed" >&2; exit 1; }
    echo "not formatted as .clang-format says:" $bad >&2
    echo "mend with: clang-format -i" $bad >&2
    exit 1
fi
echo "ok: every tracked C and C++ source is formatted as .clang-format says"
