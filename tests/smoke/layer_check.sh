#!/usr/bin/env bash
# tools/check_layers.py passes on the repository and fails, naming the file, the line and the
# arrow, on a small tree with an include that goes up a layer (one case a line).
set -euo pipefail
root="$(cd "$(dirname "$(readlink -f "$0")")/../.." && pwd)"
check="$root/tools/check_layers.py"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$check" "$root" > "$tmp/ok.txt" || { echo "the repository breaks the layers:"; cat "$tmp/ok.txt"; exit 1; }
# file | what it includes | exit code wanted | words wanted in the output
while IFS='|' read -r file included code words; do
  rm -rf "$tmp/tree" && mkdir -p "$tmp/tree/$(dirname "$file")"
  printf '#pragma once\n#include "%s"\n' "$included" > "$tmp/tree/$file"
  status=0
  python3 "$check" "$tmp/tree" > "$tmp/out.txt" || status=$?
  if [[ "$status" != "$code" ]] || ! grep -qF "$words" "$tmp/out.txt"; then
    echo "$file including $included: exit $status (wanted $code), output:"; cat "$tmp/out.txt"; exit 1
  fi
done <<'CASES'
game/flow/Stage.h|game/levels/SingleLevel.h|1|game/flow/Stage.h:2: #include "game/levels/SingleLevel.h": game/flow may not include game/levels
game/characters/Walker.h|game/levels/SingleLevel.h|1|game/characters may not include game/levels
game/levels/Mode.h|game/ui/UISingleLevel.h|1|game/levels may not include game/ui
engine/scene/Thing.h|game/core/Action.h|1|the engine includes nothing of the game
engine/core/Low.h|engine/scene/Scene.h|1|engine/core may not include engine/scene
game/ui/Screen.h|game/levels/LevelView.h|0|every include follows the layers
game/levels/Mode.h|game/characters/CharacterLevel.h|0|every include follows the layers
CASES
echo "layer check: the repository passes, an upward include fails"
