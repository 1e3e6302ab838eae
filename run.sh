#!/usr/bin/env bash
# Sets up, builds and runs the game: in a window when a display exists, headless otherwise.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/app/game/game "$@"
else
  echo "run: no display found, running headless"
  exec ./build/release/app/game/game --headless "$@"
fi
