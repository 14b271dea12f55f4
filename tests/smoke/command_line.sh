#!/usr/bin/env bash
# The command line as a newcomer meets it: values out of range are refused with a sentence that
# names the flag and what to give; a screenshot into a missing folder is refused before anything
# renders; a screenshot whose moment never comes fails and writes nothing; the log starts with
# the version, the whole command line and the seed, tells each level's result and ends with the
# exit line.
set -euo pipefail
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

refused() {  # refused WHAT ARGS...: exits non-zero at once with a readable sentence
  local what="$1"; shift
  set +e
  timeout 20 "$bin" "$@" --data-dir "$tmp/data" >"$tmp/out.txt" 2>&1
  local rc=$?
  set -e
  [ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] || { echo "$what was not refused (exit $rc):"; cat "$tmp/out.txt"; exit 1; }
  grep -q -E "give|does not exist" "$tmp/out.txt" || { echo "$what: no sentence saying what to give:"; cat "$tmp/out.txt"; exit 1; }
  if grep -q -E "[0-9]{12,}|e\+[0-9]{2}" "$tmp/out.txt"; then
    echo "$what: the message shows a machine bound:"; cat "$tmp/out.txt"; exit 1
  fi
  echo "refused $what: $(head -n 1 "$tmp/out.txt")"
}
refused "--level 0" --level 0
refused "--level -3" --level -3
refused "--level 2.5" --level 2.5
refused "--seed -5" --headless --seed -5
refused "--frames 0" --headless --frames 0
refused "--autoplay 0" --headless --autoplay 0
# Refused before any window opens or anything renders.
refused "a screenshot into a missing folder" --screenshot "$tmp/missing/shot.png"

if command -v xvfb-run >/dev/null; then
  set +e
  xvfb-run -a -s "-screen 0 1280x1024x24" timeout 60 "$bin" --screenshot "$tmp/never.png" --shot reward \
    --frames 20 --seed 2 --data-dir "$tmp/data" >"$tmp/shot.txt" 2>&1
  rc=$?
  set -e
  [ "$rc" -ne 0 ] || { echo "a screenshot whose moment never came exited 0"; cat "$tmp/shot.txt"; exit 1; }
  [ ! -e "$tmp/never.png" ] || { echo "a screenshot whose moment never came still wrote a picture"; exit 1; }
  echo "screenshot of a moment that never came: exit $rc, no picture"
fi

rm -rf "$tmp/data"
"$bin" --headless --autoplay 1 --seed 1 --data-dir "$tmp/data" >/dev/null 2>&1
log="$tmp/data/hidehunt.log"
head -n 1 "$log" | grep -q -E "HideHunt [0-9a-f]{7,}(-dirty)? starting: .*hidehunt --headless --autoplay 1 --seed 1 --data-dir" \
  || { echo "the log does not start with the version and the command line:"; head -n 3 "$log"; exit 1; }
grep -q "seed 1 (from --seed)" "$log" || { echo "the log does not give the seed"; exit 1; }
grep -q -E "level 1 \(HideNSeek, as hider\) (won|lost) after [0-9]+ s" "$log" \
  || { echo "the log does not say which level was played with what result:"; cat "$log"; exit 1; }
tail -n 1 "$log" | grep -q "HideHunt exits with code 0" || { echo "the log has no exit line:"; tail -n 3 "$log"; exit 1; }
echo "log: $(head -n 1 "$log" | cut -c 27-) ... $(tail -n 1 "$log" | cut -c 27-)"
