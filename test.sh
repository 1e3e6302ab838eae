#!/usr/bin/env bash
# Sets up, builds and runs every test (sanitizers on, warnings as errors).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci "$@"
