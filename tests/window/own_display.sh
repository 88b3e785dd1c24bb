#!/usr/bin/env bash
# Runs a window test on an X server of its own (Xvfb, 1280 x 720), so that window tests can run side
# by side: each has its own pointer, keyboard focus and screen. Without Xvfb the test runs as it is
# (and skips where it needs a display).
set -euo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then exec "$@"; fi
dir="$(mktemp -d)"
mkfifo "$dir/display"
# -displayfd lets the server pick a free display number and tell it, so parallel starts never race.
# -noreset keeps the server as it is when its last client leaves: by default it resets then, and a
# test that starts the game again at once (a new connection while the reset runs) is refused.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$dir"' EXIT
read -r number <"$dir/display"
DISPLAY=":$number" "$@"
