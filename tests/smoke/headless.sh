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

# Bots play on past the interstitials that come between levels: an ad holds the game while it
# shows, and the next level still comes once it is closed.
played="$data/autoplay"
mkdir -p "$played"
out=$("$bin" --headless --autoplay 4 --seed 1 --data-dir "$played" 2>"$played/stderr.txt") || {
  echo "$out"; echo "autoplay stopped:"; grep -E "\[error\]" "$played/hidehunt.log" || true; exit 1; }
grep -q "summary: played 4 " <<<"$out" || { echo "$out"; echo "autoplay did not play 4 levels"; exit 1; }
grep -q "showing the interstitial ad" "$played/hidehunt.log" \
  || { echo "no interstitial came between the levels: the check above proves nothing"; exit 1; }
