#!/usr/bin/env bash
# The interface demo runs headless cleanly, and under a virtual display draws its widgets over the
# room: the PLAY button is green where the layout puts it, the sound button white, the skins list
# shows coloured cells.
set -euo pipefail
bin="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" --demo-ui --headless --frames 30 --data-dir "$data" >/dev/null 2>"$data/stderr.txt" \
  || { cat "$data/stderr.txt"; exit 1; }
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing (install xvfb)"; exit 1
fi
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --demo-ui --screenshot "$data/ui.png" --frames 20 \
  --data-dir "$data" 2>"$data/stderr.txt" || { cat "$data/stderr.txt"; exit 1; }
[ -s "$data/ui.png" ] || { echo "no screenshot written"; cat "$data/stderr.txt"; exit 1; }
if grep -q -E "\[error\]|\[critical\]" "$data/hidehunt.log"; then
  echo "errors in the log:"; grep -E "\[error\]|\[critical\]" "$data/hidehunt.log"; exit 1
fi
PYTHONPATH="$(dirname "$0")" python3 - "$data/ui.png" <<'PY'
import sys
from png_image import read_rgba
width, height, rows = read_rgba(sys.argv[1])
assert (width, height) == (540, 960), f"size {width} x {height}"
def at(x, y):  # canvas units (1080 x 1920, y up) to the PNG's pixel
    px, py = int(x / 2), int(height - 1 - y / 2)
    return tuple(rows[py][px * 4:px * 4 + 3])
r, g, b = at(150, 330)  # the PLAY button's face, left of its label
assert g > 150 and g > r + 40 and g > b + 40, f"PLAY button not green: {(r, g, b)}"
r, g, b = at(110 + 45, 1810)  # the sound button, beside its icon
assert min(r, g, b) > 220, f"sound button not white: {(r, g, b)}"
cells = {at(x, 1040)[0] // 32 for x in range(150, 900, 30)}
assert len(cells) >= 3, "the skins list shows no coloured cells"
print("demo interface drawn: button, toggle and list where the layout puts them")
PY
