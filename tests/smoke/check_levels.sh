#!/usr/bin/env bash
# `hidehunt --check-levels` passes on the shipped levels and fails, naming the file and the
# field, on a broken copy of them.
set -euo pipefail
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$bin" --check-levels > "$tmp/ok.txt" 2>&1 || { echo "the shipped levels fail:"; cat "$tmp/ok.txt"; exit 1; }
grep -q "0 problem(s)" "$tmp/ok.txt" || { cat "$tmp/ok.txt"; exit 1; }
assets="$(dirname "$(dirname "$(readlink -f "$0")")")/../assets"
cp -r "$assets" "$tmp/assets"
sed -i 's/"Mode": "HideNSeek"/"Mode": "Tag"/' "$tmp/assets/levels/Level_2.json"
if HIDEHUNT_ASSETS="$tmp/assets" "$bin" --check-levels > "$tmp/bad.txt" 2>&1; then
  echo "a broken level passed the check"; cat "$tmp/bad.txt"; exit 1
fi
grep -q "Level_2.json: Mode: \"Tag\" is not HideNSeek or BloodyFactory" "$tmp/bad.txt" || { cat "$tmp/bad.txt"; exit 1; }
echo "check-levels: shipped levels pass, a broken copy fails"
