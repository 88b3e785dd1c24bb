#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 60) at once, each from the seeds in corpus/NAME and
# what earlier runs found (build/fuzz/corpus/NAME). Inputs that fail land in
# build/fuzz/artifacts/NAME-*; the script then exits with 1.
#   fuzz/run.sh [SECONDS] [BUILD_FOLDER]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${2:-$here/build/fuzz}"
targets=(save_header save_game settings translation)

pids=()
for name in "${targets[@]}"; do
  work="$build/corpus/$name"
  mkdir -p "$work" "$build/artifacts" "$build/logs"
  # -close_fd_mask=1: the game's log lines stay out of the way; libFuzzer reports on stderr.
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
    -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
    "$work" "$here/fuzz/corpus/$name" >"$build/logs/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  name="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$name.log" | grep -o '[0-9]*$' || true)"
    echo "fuzz $name: no failure in ${seconds} s (${runs:-?} inputs)"
  else
    failed=1
    echo "fuzz $name: FAILED, see $build/logs/$name.log"
    tail -n 40 "$build/logs/$name.log"
    ls "$build/artifacts/$name-"* 2>/dev/null || true
  fi
done
if ((failed)); then
  echo "Add each failing input to fuzz/regressions/NAME/ with the fix: the plain test suite runs them."
fi
exit "$failed"
