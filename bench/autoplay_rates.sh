#!/usr/bin/env bash
# Win rates of the bots per level and role: RUNS seeded one-level autoplay runs (seeds 1..RUNS)
# for every level and every role, JOBS at a time (at most 4), each on a fresh data folder.
# Usage: bench/autoplay_rates.sh path/to/hidehunt [RUNS] [LEVELS] [JOBS] [ROLES]
#   RUNS   runs per level and role (default 100)
#   LEVELS a count N for levels 1..N, or a comma list such as 2,5 (default 6)
#   JOBS   runs at once (default 2, at most 4; use 2 on a two-core machine)
#   ROLES  a comma list of --role values (default hide,seek; the factory levels: hide,killer)
# Prints one line per level and role, "level role runs won rate", then the failed runs.
set -euo pipefail
bin=$(realpath "${1:?path to hidehunt}")
runs=${2:-100}
levels=${3:-6}
jobs=${4:-2}
IFS=, read -r -a roles <<< "${5:-hide,seek}"
(( jobs >= 1 && jobs <= 4 )) || { echo "JOBS must be 1 to 4" >&2; exit 2; }
if [[ $levels == *,* ]]; then
  IFS=, read -r -a list <<< "$levels"
else
  mapfile -t list < <(seq 1 "$levels")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for level in "${list[@]}"; do
  for role in "${roles[@]}"; do
    for s in $(seq 1 "$runs"); do
      echo "$role $s $level"
    done
  done
done | xargs -P "$jobs" -L 1 bash -c '
  role=$0; s=$1; level=$2; dir='"$work"'/$level-$role-$s; mkdir -p "$dir"
  line=$("'"$bin"'" --headless --autoplay 1 --level "$level" --seed "$s" --role "$role" \
      --data-dir "$dir" 2>/dev/null | grep "^level" | head -n 1) || true
  if [[ -n $line ]]; then echo "$role $s $line"; else echo "$role $s level $level FAILED"; fi > "$dir/line"
  rm -rf "$dir/data" 2>/dev/null || true'
cat "$work"/*/line > "$work/all"
echo "level role runs won rate"
awk '{ key = $4 " " $1; runs[key]++; if ($0 ~ / result win /) won[key]++ }
     END { for (k in runs) printf "%s %d %d %.0f%%\n", k, runs[k], won[k] + 0, 100 * won[k] / runs[k] }' \
  "$work/all" | sort -k1,1n -k2,2
failed=$(grep -c FAILED "$work/all" || true)
echo "failed runs: $failed"
if [[ -n ${AUTOPLAY_LINES:-} ]]; then sort -k4,4n -k1,1 -k2,2n "$work/all" > "$AUTOPLAY_LINES"; fi
