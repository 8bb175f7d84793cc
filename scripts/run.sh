#!/usr/bin/env bash
# Sets up, builds (release) and starts the game. Extra arguments go to the game,
# e.g. scripts/run.sh --fullscreen, or scripts/run.sh --headless --seconds 5.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)"
exec ./build/release/ridgeline "$@"
