#!/usr/bin/env bash
# Smoke test of the real game under Xvfb: answer the start-up question, find the window,
# end the game with Escape and expect exit code 0. Run from the build folder (./Data).
#   smoke.sh GAME_BINARY
# Two rounds: Escape answers No (a 640x480 window titled "Brellimar2"), Return answers Yes
# (desktop full screen, as large as the X screen).
set -uo pipefail
game="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${SMOKE_INSIDE_X:-}" != 1 ]; then
  export LANG=C.UTF-8 SMOKE_INSIDE_X=1
  exec timeout -s KILL 90 "$here/with-xvfb.sh" -screen 1024x768x24 bash "$here/smoke.sh" "$game"
fi

. "$here/windows.sh"  # find_window, wait_for_window

# One round: start the game, answer with $1, expect a window matching $2, quit with Escape.
round() {
  local answer="$1" window_pattern="$2" started dialog win code
  started=$(date +%s%N)
  "$game" & local pid=$!
  if ! dialog="$(wait_for_window '"確認"')"; then
    echo "FAIL: no start-up question"; kill -9 $pid; return 1
  fi
  xdotool key --window "$dialog" "$answer"
  if ! win="$(wait_for_window "$window_pattern")"; then
    echo "FAIL: no game window matching $window_pattern after $answer"
    xwininfo -root -tree | grep -v 'has no name'
    kill -9 $pid; return 1
  fi
  echo "window after $answer: $(xwininfo -root -tree | grep "$win" | head -1 | sed 's/^ *//')"
  echo "  found $(( ($(date +%s%N) - started) / 1000000 )) ms after start"
  sleep 1
  xdotool key --window "$win" Escape
  wait $pid; code=$?
  if [ $code -ne 0 ]; then echo "FAIL: exit code $code after Escape"; return 1; fi
  echo "  exit code 0 after Escape"
}

round Escape '"Brellimar2".* 640x480\+' || exit 1
round Return '"Brellimar2".* 1024x768\+' || exit 1
echo "smoke test passed"
