#!/usr/bin/env bash
# tools/check_statics.py passes on the repository and, on a copy of engine/ and game/ with one
# file added, fails on each kind of mutable static (naming the file, the line and the variable)
# and lets constants, functions and the controllers' handles pass (one case a line).
set -euo pipefail
root="$(cd "$(dirname "$(readlink -f "$0")")/../.." && pwd)"
check="$root/tools/check_statics.py"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$check" "$root" > "$tmp/ok.txt" || { echo "the repository has a mutable static:"; cat "$tmp/ok.txt"; exit 1; }
mkdir -p "$tmp/tree"
cp -r "$root/engine" "$root/game" "$tmp/tree/"
# file | its text (\n: a new line) | exit code wanted | words wanted in the output
while IFS='|' read -r file text code words; do
  printf '%b\n' "$text" > "$tmp/tree/$file"
  status=0
  python3 "$check" "$tmp/tree" > "$tmp/out.txt" || status=$?
  rm "$tmp/tree/$file"
  if [[ "$status" != "$code" ]] || ! grep -qF "$words" "$tmp/out.txt"; then
    echo "$file holding '$text': exit $status (wanted $code), output:"; cat "$tmp/out.txt"; exit 1
  fi
done <<'CASES'
game/flow/Cache.cpp|int Count() {\n    static int calls = 0;\n    return ++calls;\n}|1|game/flow/Cache.cpp:2: mutable local static 'calls'
game/levels/Table.cpp|namespace {\nstd::vector<int> table;\n}  // namespace|1|game/levels/Table.cpp:2: mutable global static 'table'
engine/scene/Counter.cpp|namespace engine {\nstatic int frames;\n}|1|engine/scene/Counter.cpp:2: mutable global static 'frames'
engine/render/Names.cpp|const char* kName = "x";|1|mutable global static 'kName'
game/ui/Panel.h|struct Panel {\n    static inline std::string Title = "a";\n};|1|game/ui/Panel.h:2: mutable member static 'Title'
game/ui/Cursor.cpp|void Cursor() {\n    thread_local std::vector<int> scratch;\n}|1|mutable local static 'scratch'
game/ui/Lambda.cpp|void F() {\n    auto f = [&] {\n        static int hits = 0;\n        ++hits;\n    };\n}|1|game/ui/Lambda.cpp:3: mutable local static 'hits'
game/ui/Once.cpp|namespace {\nconst bool once = [] {\n    static int made = 0;\n    return made == 0;\n}();\n}|1|game/ui/Once.cpp:3: mutable local static 'made'
game/ui/Case.cpp|void G() {\n    int sizes[]{1, 2};\n    switch (sizes[0]) {\n        case 1: static int seen = 0; break;\n    }\n}|1|game/ui/Case.cpp:4: mutable local static 'seen'
game/ui/Ok.cpp|namespace {\nconstexpr int kLimit = 3;\nconst char* const kText = "x";\nstatic const std::string kName = "y";\nint Twice(int x) { return 2 * x; }\nstatic int Thrice(int x);\nstruct Box { int size = 0; static int Count(); };\n}  // namespace|0|no mutable static in engine/ or game/
game/ui/Menu.h|class Menu {\n public:\n    static inline engine::Ref<Menu> Instance;\n};|0|no mutable static in engine/ or game/
engine/ui/Menu.h|class Menu {\n public:\n    static inline Ref<Menu> Instance;\n};|1|engine/ui/Menu.h:3: mutable member static 'Instance'
CASES
echo "static check: the repository passes, each kind of mutable static fails"
