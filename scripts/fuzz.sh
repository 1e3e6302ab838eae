#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, ASan, UBSan) and runs each for SECONDS
# seconds from seeds taken from the shipped assets and the test fixtures. Fails when any target
# finds a crash, a hang (10 s for one input) or a leak; what it found is kept under
# build/fuzz/artifacts/ to replay with `build/fuzz/fuzz/<target> <file>`.
set -euo pipefail
seconds="${1:?usage: scripts/fuzz.sh SECONDS}"
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { echo "fuzz: needs clang (apt-get install clang libclang-rt-14-dev)"; exit 2; }

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers

corpus=build/fuzz/corpus
artifacts=build/fuzz/artifacts
mkdir -p "$corpus" "$artifacts"
seed() {
  local name="$1"
  shift
  mkdir -p "$corpus/$name"
  cp -f "$@" "$corpus/$name/"
}
seed_text() {
  mkdir -p "$corpus/$1"
  printf '%s' "$3" >"$corpus/$1/$2"
}
seed fuzz_nrbf tests/fixtures/eventkit/*.dat tests/fixtures/race/*.bin
seed fuzz_event_store tests/fixtures/eventkit/*.dat
seed fuzz_save_file tests/fixtures/race/*.bin
seed fuzz_kit_config assets/eventkit/*.json
seed fuzz_course assets/race/course.json
seed fuzz_colour assets/race/colours/*.json
seed fuzz_tuning assets/race/tuning.json
seed fuzz_layers assets/race/physics_layers.json
seed_text fuzz_prefs prefs.json \
  '{"General_Level":{"t":"i","v":3},"Volume_SFX":{"t":"f","v":0.5},"installation_id":{"t":"s","v":"3f2b9c1e"}}'
seed_text fuzz_batch batch.json \
  '{"events":[{"event_type":"start_level","value":"{\"level\":1}","installation_id":"i","vendor_id":"android-vendor-id","apps_flyer_id":"","online":true,"local_ts_millis":1766600000000}]}'

failed=()
for target in fuzz_nrbf fuzz_event_store fuzz_save_file fuzz_kit_config fuzz_course fuzz_colour fuzz_tuning \
  fuzz_layers fuzz_prefs fuzz_batch; do
  echo "fuzz: $target for ${seconds}s"
  if ! "build/fuzz/fuzz/$target" "$corpus/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    >"$artifacts/$target.log" 2>&1; then
    failed+=("$target")
    tail -n 40 "$artifacts/$target.log"
  else
    grep -E '^stat::number_of_executed_units' "$artifacts/$target.log" | sed "s/^/  $target /" || true
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: FAILED: ${failed[*]} (inputs and logs in $artifacts/)"
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a crash, hang or leak"
