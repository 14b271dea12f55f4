#!/usr/bin/env bash
# A seeded game is the same game on every toolchain: when both the GCC/libstdc++ build
# (build-test) and the clang/libc++ build (build-clang) of this tree are present, their
# `--headless --autoplay 20 --seed 1` lines must be identical. Skipped (exit 77) while only one
# build exists, when one of them is older than a source file (it was built from other
# code; rebuild it to compare), or when run from another build (the sanitizer builds).
set -euo pipefail
bin="$(realpath "$1")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
gcc_bin="$root/build-test/app/hidehunt"
clang_bin="$root/build-clang/app/hidehunt"
if [[ ! -x "$gcc_bin" || ! -x "$clang_bin" ]]; then
  echo "skipped: needs both $gcc_bin and $clang_bin"; exit 77
fi
if [[ "$bin" != "$(realpath "$gcc_bin")" && "$bin" != "$(realpath "$clang_bin")" ]]; then
  echo "skipped: compares the two Release builds only"; exit 77
fi
for other in "$gcc_bin" "$clang_bin"; do
  newer=$(find "$root/engine" "$root/game" "$root/app" \( -name '*.cpp' -o -name '*.h' \) -newer "$other" -print -quit)
  if [[ -n "$newer" ]]; then
    echo "skipped: $other is older than $newer (rebuild it to compare)"; exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/gcc" "$work/clang"
"$gcc_bin" --headless --autoplay 20 --seed 1 --data-dir "$work/gcc" >"$work/gcc.txt" 2>/dev/null &
gcc_pid=$!
"$clang_bin" --headless --autoplay 20 --seed 1 --data-dir "$work/clang" >"$work/clang.txt" 2>/dev/null &
clang_pid=$!
wait "$gcc_pid" || { echo "the GCC build failed"; exit 1; }
wait "$clang_pid" || { echo "the clang build failed"; exit 1; }
lines=$(wc -l <"$work/gcc.txt")
grep -q '^summary: played 20 ' "$work/gcc.txt" || { echo "no summary line:"; cat "$work/gcc.txt"; exit 1; }
if ! diff -u --label "gcc ($gcc_bin)" --label "clang ($clang_bin)" "$work/gcc.txt" "$work/clang.txt"; then
  echo "the two builds played different games"
  exit 1
fi
echo "identical: $lines lines from both builds"
tail -n 1 "$work/gcc.txt"
