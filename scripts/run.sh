#!/usr/bin/env bash
# Builds the optimised game and starts it. Arguments are passed on to the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
# Warnings stay warnings in a player's build; developers and CI set QV_WERROR=ON.
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DQV_WERROR="${QV_WERROR:-OFF}" >/dev/null
cmake --build "$here/build/release" --target quenvar -j"$(nproc)"
exec "$here/build/release/src/app/quenvar" "$@"
