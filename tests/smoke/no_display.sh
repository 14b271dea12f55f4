#!/usr/bin/env bash
# Without a display the window run says that no display was found and exits non-zero at once
# (it must not run on in a window nobody sees), and a headless run still works. A --data-dir
# that cannot be made is refused without creating the default data folder on the way out.
set -euo pipefail
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/xdg"
mkdir -p "$HOME"

set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 "$bin" --data-dir "$tmp/data" >"$tmp/out.txt" 2>&1
rc=$?
set -e
[ "$rc" -ne 124 ] || { echo "without a display the game ran on until killed"; cat "$tmp/out.txt"; exit 1; }
[ "$rc" -ne 0 ] || { echo "without a display the game exited 0"; cat "$tmp/out.txt"; exit 1; }
grep -q "no display was found" "$tmp/out.txt" || { echo "no word of the missing display:"; cat "$tmp/out.txt"; exit 1; }
echo "no display: exit $rc, $(grep -o 'no display was found[^:]*' "$tmp/out.txt" | head -n 1)"

env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --headless --frames 5 --data-dir "$tmp/data" >/dev/null 2>&1 \
  || { echo "a headless run without a display failed"; exit 1; }

touch "$tmp/a-file"
set +e
"$bin" --headless --frames 5 --data-dir "$tmp/a-file/data" >"$tmp/bad.txt" 2>&1
rc=$?
set -e
[ "$rc" -ne 0 ] || { echo "a --data-dir inside a file was accepted"; exit 1; }
if [ -e "$XDG_DATA_HOME/hidehunt" ]; then
  echo "a bad --data-dir still created the default data folder $XDG_DATA_HOME/hidehunt"; exit 1
fi
echo "bad data folder: exit $rc, no default folder made"
