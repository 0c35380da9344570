#!/usr/bin/env bash
# The start-up question goes when the game goes: the game is ended by SIGTERM, then by
# SIGINT, while its question shows, and the question's window must be gone within 5 s.
#   question_ends.sh GAME_BINARY
set -uo pipefail
game="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${QUESTION_INSIDE_X:-}" != 1 ]; then
  export LANG=C.UTF-8 QUESTION_INSIDE_X=1
  exec timeout -s KILL 80 "$here/with-xvfb.sh" bash "$here/question_ends.sh" "$game"
fi

question_shows() { xwininfo -root -tree 2>/dev/null | grep -q '"確認"'; }

for signal in TERM INT; do
  # A job started in the background of a script ignores SIGINT unless told otherwise.
  env --default-signal=INT "$game" </dev/null >/dev/null 2>&1 & pid=$!
  for _ in $(seq 150); do question_shows && break; sleep 0.2; done
  if ! question_shows; then echo "FAIL: no question after 30 s"; kill -KILL $pid; exit 1; fi
  kill -$signal $pid
  wait $pid
  for _ in $(seq 25); do question_shows || break; sleep 0.2; done
  if question_shows; then echo "FAIL: the question stayed after SIG$signal"; exit 1; fi
  echo "ok: SIG$signal ends the game and its question"
done
