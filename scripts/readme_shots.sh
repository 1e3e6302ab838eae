#!/usr/bin/env bash
# Remakes the README's pictures with the game itself: a headless autoplay pass finds the frame of
# each moment (--moments), then each picture is that frame of the same seeded races in a window
# (SDL's offscreen driver when there is no display). Prints every command it runs.
#   scripts/readme_shots.sh [--seed S] [--races N] [--tries T]   (seeds S, S+1, ... up to T of them)
set -euo pipefail
cd "$(dirname "$0")/.."

seed=3
races=6
tries=6
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed="$2"; shift 2 ;;
    --races) races="$2"; shift 2 ;;
    --tries) tries="$2"; shift 2 ;;
    *) echo "readme_shots: unknown option $1 (--seed S, --races N, --tries T)" >&2; exit 2 ;;
  esac
done

game=build/release/app/game/game
out=docs/screenshots
if [ ! -f build/release/CMakeCache.txt ]; then
  cmake --preset release >/dev/null
fi
cmake --build --preset release --target game >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

exec 3>&1
run() {
  echo "+ $*" >&3
  "$@"
}

# Moment name -> picture name, in the order of the strip.
moments=(start zone arrow sea finish success fail)
declare -A shot=([start]=race-start [zone]=race-zone [arrow]=race-arrow [sea]=race-sea [finish]=race-finish
                 [success]=race-success [fail]=race-fail)

# A seed whose races lack a moment (the bot may not win within them) hands that moment to the
# next seeds; each picture is taken with the seed its moment was found with.
declare -A frame from
for ((try = 0; try < tries; try++)); do
  s=$((seed + try))
  echo "+ $game --headless --autoplay --moments --races $races --seed $s --data-dir $work/find-$s"
  "$game" --headless --autoplay --moments --races "$races" --seed "$s" --data-dir "$work/find-$s" \
    >"$work/moments-$s.txt" 2>/dev/null || true
  while read -r word name _ n; do
    if [ "$word" = moment ] && [ -z "${frame[$name]:-}" ]; then
      frame[$name]=$n
      from[$name]=$s
    fi
  done <"$work/moments-$s.txt"
  missing=()
  for m in "${moments[@]}"; do [ -n "${frame[$m]:-}" ] || missing+=("$m"); done
  [ ${#missing[@]} -eq 0 ] && break
  echo "readme_shots: seed $s: not found: ${missing[*]}"
done
if [ ${#missing[@]} -gt 0 ]; then
  tail -3 "$work/moments-$s.txt" >&2
  echo "readme_shots: FAILED: moments not found with seeds $seed..$s ($races races each): ${missing[*]}" >&2
  exit 1
fi

for m in "${moments[@]}"; do
  if ! run "$game" --autoplay --races "$races" --seed "${from[$m]}" --data-dir "$work/$m" \
    --screenshot "$out/${shot[$m]}.png" --frames "${frame[$m]}" >"$work/$m.log" 2>&1; then
    tail -3 "$work/$m.log" >&2
    echo "readme_shots: FAILED: the picture of $m was not written" >&2
    exit 1
  fi
done
for demo in render-demo:render-demo:120 ui-demo:ui-demo:60 template-samples:template-samples:200; do
  IFS=: read -r scene name n <<<"$demo"
  run "$game" --scene "$scene" --screenshot "$out/$name.png" --frames "$n" --data-dir "$work/$name" >/dev/null 2>&1
done
# The samples stage again, a second into its bullet time (it starts 1.3 real seconds in), the
# puppet knocked over just before it.
run env TEMPLATE_SAMPLES_PUPPET_HIT=1.1 TEMPLATE_SAMPLES_BULLET_TIME=1.3 "$game" --scene template-samples --seed 3 \
  --screenshot "$out/template-samples-slowmo.png" --frames 165 --data-dir "$work/template-samples-slowmo" >/dev/null 2>&1
# The rewarded ad asked for a second in: counting down, then its close button offered.
for shot in ad:150 ad-close:500; do
  IFS=: read -r name n <<<"$shot"
  run env TEMPLATE_SAMPLES_AD=1 "$game" --scene template-samples --seed 3 \
    --screenshot "$out/template-samples-$name.png" --frames "$n" --data-dir "$work/template-samples-$name" >/dev/null 2>&1
done

echo "readme_shots: done:"
for m in "${moments[@]}"; do echo "  $out/${shot[$m]}.png  seed ${from[$m]} frame ${frame[$m]}"; done
