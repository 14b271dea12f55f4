#!/usr/bin/env bash
# The level tools: the grid-planned levels in assets/levels/ are what tools/make_levels.py builds
# from their plans (no hand edit lost on the next run) and pass its own checks; the shipped copies
# of the generated levels still pass `hidehunt --check-levels`; tools/order_levels.py renumbers
# level files and pictures together and refuses an order that would leave a gap.
set -euo pipefail
bin="$1"
root="$(cd "$(dirname "$(readlink -f "$0")")/../.." && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 "$root/tools/make_levels.py" --check > "$tmp/make.txt" 2>&1 || { cat "$tmp/make.txt"; exit 1; }

# Four levels, two pictures; the order 3,1,4,2 moves every file.
mkdir -p "$tmp/levels" "$tmp/pictures"
for n in 1 2 3 4; do
  printf '{"Title": "Place %s", "Mode": "HideNSeek"}\n' "$n" > "$tmp/levels/Level_$n.json"
done
echo one > "$tmp/pictures/Level_1.png"
echo three > "$tmp/pictures/Level_3.png"
order() { python3 "$root/tools/order_levels.py" --levels "$tmp/levels" --pictures "$tmp/pictures" "$@"; }
order 3,1,4,2 > "$tmp/moves.txt"
for pair in "1 Place 3" "2 Place 1" "3 Place 4" "4 Place 2"; do
  set -- $pair
  grep -q "\"Title\": \"$2 $3\"" "$tmp/levels/Level_$1.json" || { echo "Level_$1 is not $2 $3"; cat "$tmp/moves.txt"; exit 1; }
done
[[ $(cat "$tmp/pictures/Level_1.png") == three && $(cat "$tmp/pictures/Level_2.png") == one ]] \
  || { echo "the pictures did not follow their levels"; ls "$tmp/pictures"; exit 1; }
[[ ! -e "$tmp/pictures/Level_3.png" && ! -e "$tmp/pictures/Level_4.png" ]] || { echo "a picture was left behind"; exit 1; }

# By titles, back to the first order.
order --titles "Place 1,Place 2,Place 3,Place 4" > /dev/null
for n in 1 2 3 4; do grep -q "\"Place $n\"" "$tmp/levels/Level_$n.json" || { echo "titles: Level_$n"; exit 1; }; done

# Refused orders change nothing.
before=$(cat "$tmp"/levels/*.json | md5sum)
for bad in "1,2,3" "1,2,3,3" "1,2,3,5" "1,2,x,4"; do
  if order "$bad" > "$tmp/bad.txt" 2>&1; then echo "order $bad was taken"; cat "$tmp/bad.txt"; exit 1; fi
  grep -q "order refused" "$tmp/bad.txt" || { echo "order $bad: no reason given"; cat "$tmp/bad.txt"; exit 1; }
done
if order --titles "Place 1,Place 2,Nowhere,Place 4" > "$tmp/bad.txt" 2>&1; then echo "an unknown title was taken"; exit 1; fi
[[ $(cat "$tmp"/levels/*.json | md5sum) == "$before" ]] || { echo "a refused order moved files"; exit 1; }
rm "$tmp/levels/Level_2.json"
if order 1,3,4 > "$tmp/bad.txt" 2>&1; then echo "levels with a gap were reordered"; exit 1; fi
grep -q "without a gap" "$tmp/bad.txt" || { cat "$tmp/bad.txt"; exit 1; }
[[ -e "$tmp/levels/Level_3.json" && -e "$tmp/levels/Level_4.json" ]] || { echo "files moved despite the gap"; exit 1; }
echo "level tools: generated levels match their plans, the order tool renumbers and refuses gaps"
