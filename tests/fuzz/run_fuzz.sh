#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (address and undefined-behaviour sanitizers on)
# and runs each for a while, starting from the shipped files as a corpus.
# Usage: tests/fuzz/run_fuzz.sh [SECONDS_EACH] [TARGET...]    (default 60 s; targets: record level settings)
# A short run (60 s each) is for any change to a reader; before a release run 600 s or more.
# Crashes and their inputs land in build-fuzz/findings/<target>/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
SECONDS_EACH="${1:-60}"; shift || true
TARGETS=("$@"); [[ ${#TARGETS[@]} -gt 0 ]] || TARGETS=(record level settings)
BUILD="$ROOT/build-fuzz"
command -v clang++ >/dev/null || { echo "run_fuzz: clang++ is needed (apt-get install clang)"; exit 2; }
GEN=(); command -v ninja >/dev/null && GEN=(-G Ninja)
cmake -S "$ROOT" -B "$BUILD" "${GEN[@]}" -DHIDEHUNT_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$BUILD" -j "${HIDEHUNT_JOBS:-4}"

status=0
for target in "${TARGETS[@]}"; do
  corpus="$BUILD/corpus/$target"; findings="$BUILD/findings/$target"
  mkdir -p "$corpus" "$findings"
  case "$target" in
    level) cp "$ROOT"/assets/levels/Level_*.json "$corpus/" ;;
    settings) cp "$ROOT"/assets/platform.json "$corpus/" 2>/dev/null || true
              printf '{"ForTesting":true,"StoreURL":"https://example.org/a"}' > "$corpus/settings.json" ;;
    record) printf '{"ChestKey":0,"Coin":320,"BestScore":0,"LevelCycleCount":0,"LevelIndex":4,"SkinID":2,"HeadsetID":0,"LastUnlockItemByLevel":-1,"SkinIDs":[0,2],"SkinUnlockProgress":[0,0,1],"HeadsetIDs":[],"HeadsetUnlockProgress":[0,0]}' > "$corpus/gamedata.json"
            printf '{"NoAds":false,"GamePlayCount":3,"TotalScore":0}' > "$corpus/gamestats.json" ;;
  esac
  echo "--- ${target}_fuzz for ${SECONDS_EACH} s ---"
  # rss_limit: a reader that allocates past 1 GB on a few kilobytes is a finding; timeout: one
  # input that takes more than 2 s is one too.
  if ! "$BUILD/tests/fuzz/${target}_fuzz" "$corpus" -max_total_time="$SECONDS_EACH" -rss_limit_mb=1024 -timeout=2 \
        -max_len=65536 -artifact_prefix="$findings/" -print_final_stats=1 2>"$BUILD/${target}_fuzz.log"; then
    status=1; echo "${target}_fuzz found a problem: see $findings and $BUILD/${target}_fuzz.log"
  fi
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^#[0-9]+.*DONE" "$BUILD/${target}_fuzz.log" || true
  echo "corpus: $(ls "$corpus" | wc -l) inputs"
done
exit $status
