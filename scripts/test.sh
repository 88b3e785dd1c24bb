#!/usr/bin/env bash
# Builds and runs every test: the address/undefined-behaviour sanitizer build runs the whole suite
# (window tests under Xvfb), the thread sanitizer build runs the tests that start threads.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
"$here/scripts/setup.sh"

export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

cmake -S "$here" -B "$here/build/asan" -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=address -DQV_WERROR=ON >/dev/null
cmake --build "$here/build/asan" -j"$jobs"

cmake -S "$here" -B "$here/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=thread -DQV_WERROR=ON >/dev/null
cmake --build "$here/build/tsan" --target quenvar_thread_tests -j"$jobs"

xvfb-run -a -s "-screen 0 1280x720x24" \
  ctest --test-dir "$here/build/asan" --output-on-failure -j"$jobs" -E '^threads\.'
ctest --test-dir "$here/build/tsan" --output-on-failure -j"$jobs" -R '^threads\.'
