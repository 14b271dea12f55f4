#!/usr/bin/env bash
# The window renders the start-up scene under a virtual display and writes its last frame as a
# PNG of the window's size that is not blank: many distinct colours, both light and shaded parts.
# Then a directed shot of the first killer-mode level's hunt as a hider comes (its tutorial
# overlay dismissed on the way) and is written.
set -euo pipefail
bin="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing (install xvfb)"; exit 1
fi
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --screenshot "$data/shot.png" --frames 90 --seed 5 \
  --data-dir "$data" 2>"$data/stderr.txt" || { cat "$data/stderr.txt"; exit 1; }
[ -s "$data/shot.png" ] || { echo "no screenshot written"; cat "$data/stderr.txt"; exit 1; }
if grep -q -E "\[error\]|\[critical\]" "$data/hidehunt.log"; then
  echo "errors in the log:"; grep -E "\[error\]|\[critical\]" "$data/hidehunt.log"; exit 1
fi
PYTHONPATH="$(dirname "$0")" python3 - "$data/shot.png" <<'PY'
import sys
from png_image import read_rgba
width, height, rows = read_rgba(sys.argv[1])
assert (width, height) == (540, 960), f"size {width} x {height}, expected the 540 x 960 window"
colours, lum = set(), []
for y in range(0, height, 4):
    for x in range(0, width, 4):
        r, g, b = rows[y][x * 4:x * 4 + 3]
        colours.add((r >> 3, g >> 3, b >> 3))
        lum.append(0.3 * r + 0.59 * g + 0.11 * b)
spread = max(lum) - min(lum)
print(f"screenshot {width} x {height}: {len(colours)} colour buckets, luminance {min(lum):.0f}..{max(lum):.0f}")
assert len(colours) >= 50, "the picture is nearly flat: nothing seems drawn"
assert spread >= 80, "no contrast: shading or shadows are missing"
PY

levels="$(cd "$(dirname "$0")/../../assets/levels" && pwd)"
killer=$(for f in "$levels"/Level_*.json; do n=${f##*_}; n=${n%.json}; if grep -q '"BloodyFactory"' "$f"; then echo "$n"; fi; done | sort -n | head -1)
[ -n "$killer" ] || { echo "no killer-mode level among the shipped levels"; exit 1; }
rm -f "$data/hidehunt.log"
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --screenshot "$data/killer.png" --shot hunt --role hide \
  --level "$killer" --seed 2 --data-dir "$data" 2>"$data/stderr.txt" || { grep -E "\[error\]" "$data/hidehunt.log"; exit 1; }
[ -s "$data/killer.png" ] || { echo "no killer-mode hunt picture written (level $killer)"; exit 1; }
echo "killer-mode hunt picture of level $killer written"
