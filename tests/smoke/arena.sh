#!/usr/bin/env bash
# The arena's bots play 20 seeded rounds in each role headless: every line has the program's
# format, the summary adds up, each role is both won and lost, the same seed prints the same
# lines, and the log holds no error.
set -euo pipefail
bin="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
line='^arena round [0-9]+ role (Hide|Seek) result (win|loss) caught [0-9]+/[0-9]+ time [0-9]+\.[0-9] coins [0-9]+$'
for role in hide seek; do
  for run in a b; do
    mkdir -p "$work/$role-$run"
    "$bin" --arena --headless --autoplay 20 --seed 8 --role "$role" --data-dir "$work/$role-$run" \
      >"$work/$role-$run.txt" 2>"$work/$role-$run/stderr.txt"
  done
  out="$work/$role-a.txt"
  cat "$out"
  cmp -s "$out" "$work/$role-b.txt" || { echo "the same seed printed other lines ($role)"; diff "$out" "$work/$role-b.txt"; exit 1; }
  [ "$(grep -c -E "$line" "$out")" -eq 20 ] || { echo "not 20 round lines in the format ($role)"; exit 1; }
  wins=$(grep -c " result win " "$out" || true)
  losses=$(grep -c " result loss " "$out" || true)
  grep -q -x "summary: played 20 won $wins lost $losses" "$out" || { echo "summary does not add up ($role)"; exit 1; }
  [ "$wins" -gt 0 ] && [ "$losses" -gt 0 ] || { echo "the $role bots did not both win and lose in 20 rounds"; exit 1; }
  if grep -q -E "\[error\]|\[critical\]" "$work/$role-a/hidehunt.log"; then
    echo "errors in the log ($role):"; grep -E "\[error\]|\[critical\]" "$work/$role-a/hidehunt.log"; exit 1
  fi
done
