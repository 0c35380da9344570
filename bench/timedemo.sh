#!/usr/bin/env bash
# Whole-game timedemo: the headless runner plays bench/whole_game.keys (title, ship select,
# launch, the stage to the boss and its destruction, the result screen, back to the title:
# 6700 passes) several times without drawing and with drawing, and prints the best frame
# rate of each, by the clock and by the processor time the run used.
#   timedemo.sh BUILD_FOLDER [RUNS]
# Exit code 1 when the best frame rate without drawing is not above 20000 by the clock.
set -euo pipefail
build="$(realpath "$1")"
runs="${2:-5}"
keys="$(cd "$(dirname "$0")" && pwd)/whole_game.keys"
frames=6700
cd "$build"

# One run: prints "clockFps cpuFps".
run_once() {
  local report cpu
  TIMEFORMAT='%U %S'
  { cpu=$( { time ./brellimar2-headless --input "$keys" --frames "$frames" --timedemo "$@" \
              >/dev/null 2>/tmp/brellimar-timedemo.$$; } 2>&1 ); } || true
  report="$(grep '^frames ' /tmp/brellimar-timedemo.$$ || true)"
  rm -f /tmp/brellimar-timedemo.$$
  [ -n "$report" ] || { echo "runner failed" >&2; exit 2; }
  awk -v r="$report" -v c="$cpu" -v f="$frames" 'BEGIN {
    split(r, w, " "); split(c, t, " ");
    printf "%.0f %.0f\n", w[6], f / (t[1] + t[2]) }'
}

best() {
  local label="$1" bestClock=0 bestCpu=0 clock cpu
  shift
  for _ in $(seq "$runs"); do
    read -r clock cpu < <(run_once "$@")
    [ "$clock" -gt "$bestClock" ] && bestClock=$clock
    [ "$cpu" -gt "$bestCpu" ] && bestCpu=$cpu
  done
  printf '%-22s best of %d: %6d fps by the clock, %6d fps by processor time\n' \
    "$label" "$runs" "$bestClock" "$bestCpu"
  echo "$bestClock" > /tmp/brellimar-timedemo-best.$$
}

best "whole game, no drawing" --no-draw
noDraw="$(cat /tmp/brellimar-timedemo-best.$$)"
best "whole game, drawn" 
rm -f /tmp/brellimar-timedemo-best.$$
if [ "$noDraw" -gt 20000 ]; then
  echo "no-drawing goal (> 20000 fps) met"
else
  echo "no-drawing goal (> 20000 fps) MISSED"
  exit 1
fi
