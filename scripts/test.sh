#!/usr/bin/env bash
# Builds and runs every test: the address/undefined-behaviour sanitizer build runs the whole suite
# (window tests under Xvfb), the thread sanitizer build runs the tests that start threads, the fuzz
# targets (clang with libFuzzer) run for a minute each, all at once (QV_FUZZ_SECONDS changes it),
# and the Release game is built and started exactly as ./scripts/run.sh does it, under Xvfb.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
"$here/scripts/setup.sh"

export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

cmake -S "$here" -B "$here/build/asan" -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=address -DQV_WERROR=ON >/dev/null
cmake --build "$here/build/asan" -j"$jobs"

cmake -S "$here" -B "$here/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=thread -DQV_WERROR=ON >/dev/null
cmake --build "$here/build/tsan" --target quenvar_thread_tests -j"$jobs"

# Warnings that only clang gives are shown but stop nothing here: the gcc builds above hold the
# code to no warnings, and a developer who builds with gcc alone cannot see clang's.
cmake -S "$here" -B "$here/build/fuzz" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQV_SANITIZE=address -DQV_FUZZ=ON -DQV_WERROR=OFF >/dev/null
cmake --build "$here/build/fuzz" --target quenvar_fuzz -j"$jobs"

xvfb-run -a -s "-screen 0 1280x720x24 -noreset" \
  ctest --test-dir "$here/build/asan" --output-on-failure -j"$jobs" -E '^threads\.'
ctest --test-dir "$here/build/tsan" --output-on-failure -j"$jobs" -R '^threads\.'
"$here/fuzz/run.sh" "${QV_FUZZ_SECONDS:-60}" "$here/build/fuzz"

# The game a player gets: the README's run command, with warnings as errors as in every developers'
# build. First the main menu, then a seeded match; each must exit cleanly with a picture on screen.
shots="$here/build/release-run"
rm -rf "$shots"
mkdir -p "$shots/data"
for run in "menu" "match --seed 7"; do
  name="${run%% *}"
  # shellcheck disable=SC2086
  XDG_DATA_HOME="$shots/data" QV_WERROR=ON xvfb-run -a -s "-screen 0 1280x720x24 -noreset" \
    "$here/scripts/run.sh" ${run#"$name"} --frames 400 --screenshot "$shots/$name.png"
  "$here/build/asan/tools/screenshot_check/quenvar_screenshot_check" "$shots/$name.png" 1280 720
done
