#!/usr/bin/env bash
# The program runs headless for a fixed number of frames, exits cleanly and writes its log
# into the data folder it was given.
set -euo pipefail
bin="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$("$bin" --headless --frames 90 --seed 3 --data-dir "$data" 2>"$data/stderr.txt")
echo "$out"
grep -q "ran 90 frames headless" <<<"$out" || { echo "unexpected output"; exit 1; }
[ -s "$data/hidehunt.log" ] || { echo "no log file in the data folder"; exit 1; }
if grep -q -E "\[error\]|\[critical\]" "$data/hidehunt.log"; then
  echo "errors in the log:"; grep -E "\[error\]|\[critical\]" "$data/hidehunt.log"; exit 1
fi
