#!/usr/bin/env bash
# Win rates of the bots per level and role: RUNS seeded one-level autoplay runs per role (seed s
# plays hide-and-seek level ((s - 1) mod LEVELS) + 1), two at a time, each on a fresh data folder.
# Usage: bench/autoplay_rates.sh path/to/hidehunt [RUNS] [LEVELS]
set -euo pipefail
bin=${1:?path to hidehunt}
runs=${2:-100}
levels=${3:-6}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=()
for role in hide seek; do
  for s in $(seq 1 "$runs"); do
    level=$(( (s - 1) % levels + 1 ))
    jobs+=("$role $s $level")
  done
done
printf '%s\n' "${jobs[@]}" | xargs -P 2 -L 1 bash -c '
  role=$0; s=$1; level=$2; dir='"$work"'/$role-$s; mkdir -p "$dir"
  "'"$bin"'" --headless --autoplay 1 --level "$level" --seed "$s" --role "$role" --data-dir "$dir" 2>/dev/null \
    | grep "^level" | sed "s/^/$role $s /" > "$dir/line" || echo "$role $s level $level FAILED" > "$dir/line"'
cat "$work"/*/line | sort -k1,1 -k2,2n > "$work/all"
echo "role level runs won rate"
awk '{ key = $1 " " $4; runs[key]++; if ($0 ~ / result win /) won[key]++ }
     END { for (k in runs) printf "%s %d %d %.0f%%\n", k, runs[k], won[k], 100 * won[k] / runs[k] }' "$work/all" | sort -k1,1 -k2,2n
grep -c FAILED "$work/all" | sed 's/^/failed runs: /' || true
