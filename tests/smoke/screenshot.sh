#!/usr/bin/env bash
# The window renders the start-up scene under a virtual display and writes its last frame as a
# PNG of the window's size that is not blank: many distinct colours, both light and shaded parts.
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
python3 - "$data/shot.png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
pos, idat, width, height = 8, b"", 0, 0
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        assert depth == 8 and colour == 6, f"unexpected PNG format {depth}/{colour}"
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
stride, bpp = width * 4, 4
rows, prev = [], bytearray(stride)
for y in range(height):
    f = raw[y * (stride + 1)]
    line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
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
