#!/usr/bin/env bash
# Start-up time of the real game to its first presented title frame, beside an empty SDL2
# program that opens the same 640x480 window with a renderer and presents one frame. Both
# run in turn under one Xvfb server, each under the preloaded first-frame probe: the probe
# answers the start-up question with its Escape button (the window) at once and ends the
# process right after its first SDL_RenderPresent. Run from anywhere:
#   startup.sh BUILD_FOLDER [ROUNDS]
# Prints each program's median and smallest time, the ratio of the medians and the median of
# the rounds' own ratios (each game start over the empty start just before it, which shares
# its moment's load); exit code 1 when the ratio of the medians is above 1.15. A third
# program, the empty one drawing the shapes of the game's first frame, shows what drawing
# that frame costs on this renderer: the game over it is what the game does besides.
set -uo pipefail
build="$(realpath "$1")"
rounds="${2:-11}"
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${STARTUP_INSIDE_X:-}" != 1 ]; then
  export LANG=C.UTF-8 STARTUP_INSIDE_X=1
  exec timeout -s KILL 600 xvfb-run -a -s "-screen 0 1024x768x24" \
    bash "$here/startup.sh" "$build" "$rounds"
fi

cd "$build"  # the game reads ./Data from here
timer=bench/brellimar2-first-frame
probe=bench/libbrellimar2-first-frame-probe.so
empty=bench/brellimar2-empty-window
drawn=bench/brellimar2-drawn-window
for f in "$timer" "$probe" "$empty" "$drawn" brellimar2; do
  [ -e "$f" ] || { echo "missing $build/$f (build the bench targets and the game)" >&2; exit 2; }
done
probe="$(realpath "$probe")"

# Median and smallest of the numbers on stdin.
stats() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f %.1f\n", v[int((NR + 1) / 2)], v[1] }'; }

# One warm-up of each (the first start reads every file from disk), then alternate rounds.
"$timer" "$probe" "$empty" >/dev/null 2>&1
"$timer" "$probe" "$drawn" >/dev/null 2>&1
"$timer" "$probe" ./brellimar2 >/dev/null 2>&1
: >/tmp/brellimar-startup-empty.$$
: >/tmp/brellimar-startup-drawn.$$
: >/tmp/brellimar-startup-game.$$
for _ in $(seq "$rounds"); do
  "$timer" "$probe" "$empty" 2>/dev/null >>/tmp/brellimar-startup-empty.$$ || exit 2
  "$timer" "$probe" "$drawn" 2>/dev/null >>/tmp/brellimar-startup-drawn.$$ || exit 2
  "$timer" "$probe" ./brellimar2 2>/dev/null >>/tmp/brellimar-startup-game.$$ || exit 2
done
read -r emptyMedian emptyMin < <(stats </tmp/brellimar-startup-empty.$$)
read -r drawnMedian drawnMin < <(stats </tmp/brellimar-startup-drawn.$$)
read -r gameMedian gameMin < <(stats </tmp/brellimar-startup-game.$$)
pairRatio="$(paste /tmp/brellimar-startup-game.$$ /tmp/brellimar-startup-empty.$$ |
  awk '{ printf "%f\n", $1 / $2 }' | stats | cut -d' ' -f1)"
rm -f /tmp/brellimar-startup-empty.$$ /tmp/brellimar-startup-drawn.$$ /tmp/brellimar-startup-game.$$
ratio="$(awk -v g="$gameMedian" -v e="$emptyMedian" 'BEGIN { printf "%.2f", g / e }')"
printf 'empty SDL2 window: median %7.1f ms, smallest %7.1f ms (%d rounds)\n' "$emptyMedian" "$emptyMin" "$rounds"
printf 'same, drawing the first frame'"'"'s shapes: median %7.1f ms, smallest %7.1f ms (%.2f of the empty window)\n' \
  "$drawnMedian" "$drawnMin" "$(awk -v d="$drawnMedian" -v e="$emptyMedian" 'BEGIN { print d / e }')"
printf 'Brellimar2 title:  median %7.1f ms, smallest %7.1f ms (%.2f of the drawing window)\n' \
  "$gameMedian" "$gameMin" "$(awk -v g="$gameMedian" -v d="$drawnMedian" 'BEGIN { print g / d }')"
printf 'median of the rounds'"'"' own ratios: %.2f\n' "$pairRatio"
if awk -v r="$ratio" 'BEGIN { exit !(r <= 1.15) }'; then
  echo "game / empty = $ratio (goal <= 1.15): met"
else
  echo "game / empty = $ratio (goal <= 1.15): MISSED"
  exit 1
fi
