#!/usr/bin/env bash
# The game's command line on a real X server (Xvfb): --help, --version and bad lines answer
# without opening anything; --window and --fullscreen skip the start-up question; sessions
# recorded in the real window (keys sent with xdotool, ended by Escape, by EXIT, by SIGTERM
# as a closed window and by SIGHUP) replay in the runner to the recorded checksum and play
# back in the window to exit code 0; a recording killed midway keeps every key line so far.
# Run from the build folder (./Data).
#   command_line.sh GAME_BINARY RUNNER_BINARY
set -uo pipefail
game="$(realpath "$1")"
runner="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${SMOKE_INSIDE_X:-}" != 1 ]; then
  export LANG=C.UTF-8 SMOKE_INSIDE_X=1
  exec timeout -s KILL 240 "$here/with-xvfb.sh" -screen 1024x768x24 bash "$here/command_line.sh" "$game" "$runner"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The id of the first window whose line in the tree matches, once it holds for half a second.
find_window() { xwininfo -root -tree 2>/dev/null | grep -E "$1" | awk '{print $1}' | head -1; }
wait_for_window() {
  local id=""
  for _ in $(seq 75); do
    id="$(find_window "$1")"
    if [ -n "$id" ]; then
      sleep 0.5
      [ "$(find_window "$1")" = "$id" ] && { echo "$id"; return 0; }
    fi
    sleep 0.2
  done
  return 1
}

# Runs the game with the given arguments to its end; out, err and code in $work.
run_to_end() { "$game" "$@" >"$work/out" 2>"$work/err"; echo $? >"$work/code"; }

# --- lines answered without a window -------------------------------------------------------
run_to_end --help
[ "$(cat "$work/code")" = 0 ] || fail "--help exit code $(cat "$work/code")"
head -1 "$work/out" | grep -q '^usage: brellimar2 ' || fail "--help: $(head -1 "$work/out")"
for option in --window --fullscreen --data --record --replay --version; do
  grep -q -- "$option" "$work/out" || fail "--help does not name $option"
done
[ -s "$work/err" ] && fail "--help wrote to standard error: $(cat "$work/err")"

run_to_end --version
[ "$(cat "$work/code")" = 0 ] || fail "--version exit code $(cat "$work/code")"
grep -qxE 'brellimar2 [0-9]+\.[0-9]+\.[0-9]+' "$work/out" || fail "--version printed '$(cat "$work/out")'"

printf '10 Z\n20 Jump\n' >"$work/badkey.keys"
for line in "--bogus" "--data" "--record a.keys --replay b.keys" "--window --fullscreen" \
            "--replay $work/none.keys" "--replay $work/badkey.keys" "--data $work/none --window" "stray"; do
  # shellcheck disable=SC2086
  run_to_end $line
  [ "$(cat "$work/code")" = 2 ] || fail "'$line': exit code $(cat "$work/code")"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "'$line': stderr is not one line: $(cat "$work/err")"
  grep -q '^brellimar2: ' "$work/err" || fail "'$line': $(cat "$work/err")"
  [ -s "$work/out" ] && fail "'$line' wrote to standard output"
done
run_to_end --replay "$work/badkey.keys"
grep -q "badkey.keys:2: unknown key 'Jump'" "$work/err" || fail "bad replay file: $(cat "$work/err")"
[ -n "$(find_window '"(Brellimar2|確認)"')" ] && fail "a window is open after the bad lines"

# --- the window modes skip the question ----------------------------------------------------
# Starts the game in the background with "$@" (pid in $pid) and waits for its window ($win).
start_game() {
  "$game" "$@" >"$work/out" 2>"$work/err" & pid=$!
  if ! win="$(wait_for_window '"Brellimar2".* [0-9]+x[0-9]+\+')"; then
    fail "no game window for $*"; xwininfo -root -tree | grep -v 'has no name'; kill -9 $pid; return 1
  fi
  [ -n "$(find_window '"確認"')" ] && fail "$*: the start-up question was asked"
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool mousemove 320 240
  return 0
}
# Waits for the game to end; its exit code in $code.
end_game() { wait $pid; code=$?; }
size_of() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }

for mode in --window:640x480 --fullscreen:1024x768; do
  if start_game "${mode%%:*}"; then
    size="$(size_of "$win")"
    [ "$size" = "${mode##*:}" ] || fail "${mode%%:*}: window $size"
    sleep 0.5
    xdotool key Escape
    end_game
    [ $code = 0 ] || fail "${mode%%:*}: exit code $code after Escape"
    echo "${mode%%:*}: $size window, no question, exit $code"
  fi
done

# --- recording and playing back ------------------------------------------------------------
# Holds each key of a list for a moment: "z:0.3 Down:0.5 ..." (key:seconds).
play_keys() {
  for step in "$@"; do
    xdotool keydown "${step%%:*}"; sleep "${step##*:}"; xdotool keyup "${step%%:*}"; sleep 0.15
  done
}

# Checks one recording: a complete file with no temporary beside it, the runner's verdict,
# the window's playback. Keys given after the name are pressed during the playback, which
# must ignore them.
check_recording() {
  local name="$1" file="$work/$1.keys" endpass
  shift
  [ -f "$file" ] || { fail "$name: no recording"; return; }
  ls "$work" | grep -q "^$name.keys.part" && fail "$name: temporary file left behind"
  head -1 "$file" | grep -q '^# recorded by brellimar2 [0-9.]*, started in a window$' ||
    fail "$name: first line $(head -1 "$file")"
  tail -1 "$file" | grep -qE '^# end [0-9]+ checksum [0-9a-f]{16}$' || fail "$name: last line $(tail -1 "$file")"
  endpass="$(tail -1 "$file" | awk '{print $3}')"
  echo "$name: $(grep -cv '^#' "$file") key lines, $(tail -1 "$file")"
  "$runner" --input "$file" --verify 2>"$work/verify.err"
  local verified=$?
  [ $verified = 0 ] || fail "$name: runner --verify exit $verified: $(cat "$work/verify.err")"
  "$game" --window --replay "$file" >"$work/out" 2>"$work/replay.err" & local replay=$!
  if [ $# -gt 0 ] && win="$(wait_for_window '"Brellimar2".* [0-9]+x[0-9]+\+')"; then
    xdotool windowfocus --sync "$win" 2>/dev/null
    play_keys "$@"
  fi
  wait $replay
  local played=$?
  [ $played = 0 ] || fail "$name: --replay exit code $played"
  grep -qx "replay verified at pass $endpass" "$work/replay.err" ||
    fail "$name: --replay said $(cat "$work/replay.err")"
  echo "  runner --verify: exit $verified; window replay: exit $played, $(tail -1 "$work/replay.err")"
}

# A game: into the ship select, turn the carousel, back to the title with X, pause and
# resume, then Escape.
if start_game --window --record "$work/escape.keys"; then
  sleep 0.5
  play_keys z:0.2 Right:0.4 Left:0.2 x:0.3 s:0.2 Down:0.3 s:0.2
  xdotool key Escape
  end_game
  [ $code = 0 ] || fail "escape: exit code $code"
  check_recording escape Up:0.3 s:0.2 z:0.3 x:0.2
fi

# EXIT chosen on the title menu, with Space held across the end.
if start_game --window --record "$work/exit.keys"; then
  sleep 0.5
  play_keys Down:0.2 Down:0.2
  xdotool keydown space; sleep 0.3; xdotool keyup space
  end_game
  [ $code = 0 ] || fail "exit: exit code $code"
  check_recording exit
fi

# The window closed (SIGTERM arrives as the same quit event): the last pass is noted as Escape.
if start_game --window --record "$work/closed.keys"; then
  sleep 0.5
  play_keys z:0.3 Up:0.3
  kill -TERM $pid
  end_game
  [ $code = 0 ] || fail "closed: exit code $code"
  grep -v '^#' "$work/closed.keys" | tail -1 | grep -qE '^[0-9]+ Escape$' ||
    fail "closed: last key line $(grep -v '^#' "$work/closed.keys" | tail -1)"
  check_recording closed
fi

# The terminal closed (SIGHUP): ended as by SIGTERM, the recording completed.
if start_game --window --record "$work/hangup.keys"; then
  sleep 0.5
  play_keys z:0.3 Up:0.3
  kill -HUP $pid
  end_game
  [ $code = 0 ] || fail "hang-up: exit code $code"
  check_recording hangup
fi

# Killed (SIGKILL, as a crash ends it): every key line reached the temporary file within a
# second, which plays as a key script to its last line; the runner and --replay say it has
# no end line. The next recording to the same name names it and keeps it.
if start_game --window --record "$work/killed.keys"; then
  sleep 0.5
  play_keys z:0.3 Up:0.3 Down:0.3
  sleep 1
  part="$(ls "$work" | grep '^killed.keys.part' | head -1)"
  lines_before="$( [ -n "$part" ] && grep -cv '^#' "$work/$part")"
  kill -KILL $pid
  end_game
  if [ -z "$part" ]; then
    fail "killed: no temporary file"
  else
    [ "${lines_before:-0}" -ge 6 ] || fail "killed: $lines_before key lines in the file a second after the keys"
    last="$(grep -v '^#' "$work/$part" | tail -1 | awk '{print $1}')"
    "$runner" --input "$work/$part" --verify >/dev/null 2>"$work/verify.err"
    verified=$?
    [ $verified = 1 ] || fail "killed: runner --verify exit $verified"
    grep -qx "brellimar2-headless: $work/$part is a recording without its end line (cut short): played to pass $last, nothing to verify" \
      "$work/verify.err" || fail "killed: runner said $(cat "$work/verify.err")"
    "$game" --window --replay "$work/$part" >/dev/null 2>"$work/replay.err"
    played=$?
    [ $played = 0 ] || fail "killed: --replay exit code $played"
    grep -qx "replay played to the last line at pass $last; the recording has no end line (cut short): nothing to verify" \
      "$work/replay.err" || fail "killed: --replay said $(cat "$work/replay.err")"
    echo "killed: $lines_before key lines kept; runner: exit $verified, $(cat "$work/verify.err"); window: exit $played, $(cat "$work/replay.err")"
    if start_game --window --record "$work/killed.keys"; then
      sleep 0.3
      xdotool key Escape
      end_game
      [ $code = 0 ] || fail "after a kill: exit code $code"
      [ "$(grep -c "unfinished recording to $work/killed.keys kept" "$work/err")" = 1 ] && grep -q "$work/$part" "$work/err" ||
        fail "after a kill: the next recording said $(cat "$work/err")"
      [ -f "$work/$part" ] || fail "after a kill: $part was removed"
      echo "after a kill: $(cat "$work/err")"
    fi
  fi
fi

# Started elsewhere with --data: the data folder is found there, and a relative recording
# name still means the folder the game was started from.
build="$(pwd)"
mkdir -p "$work/elsewhere"
cd "$work/elsewhere" || fail "cannot enter $work/elsewhere"
start_game --window --data "$build" --record rel.keys && started=1 || started=0
cd "$build" || fail "cannot return to $build"
if [ $started = 1 ]; then
  sleep 0.3
  xdotool key Escape
  end_game
  [ $code = 0 ] || fail "--data: exit code $code"
  [ -f "$work/elsewhere/rel.keys" ] || fail "--data with a relative --record: no $work/elsewhere/rel.keys"
  [ -f "$build/rel.keys" ] && fail "--data: the recording went to the data folder"
  echo "--data $build, --record rel.keys: $(ls "$work/elsewhere")"
fi

# A recording that cannot be written: said once, and the game plays on.
if start_game --window --record "$work/no/such/folder/r.keys"; then
  sleep 0.3
  xdotool key Escape
  end_game
  [ $code = 0 ] || fail "unwritable recording: exit code $code"
  [ "$(grep -c 'cannot record to' "$work/err")" = 1 ] || fail "unwritable recording said: $(cat "$work/err")"
  echo "unwritable recording: $(cat "$work/err")"
fi

# A sound driver that cannot open: said once, nothing about the tunes, and the game plays on.
export SDL_AUDIODRIVER=nosuchdriver
if start_game --window; then
  sleep 1.5
  xdotool key Escape
  end_game
  [ $code = 0 ] || fail "no sound device: exit code $code"
  [ "$(wc -l <"$work/err")" = 1 ] && grep -q '^brellimar2: no sound device could be opened (.*): no sound$' "$work/err" ||
    fail "no sound device said: $(cat "$work/err")"
  echo "no sound device: exit $code, $(cat "$work/err")"
fi
unset SDL_AUDIODRIVER

# A replay ignores the keyboard but for Escape, which stops it early with exit code 0.
printf '60 Z\n61\n# end 5000 checksum 0000000000000000\n' >"$work/long.keys"
if start_game --window --replay "$work/long.keys"; then
  xdotool keydown Down; sleep 0.2; xdotool keyup Down
  sleep 0.3
  xdotool key Escape
  end_game
  [ $code = 0 ] || fail "replay stopped by Escape: exit code $code"
  grep -qE '^replay stopped at pass [0-9]+, before the recorded end at pass 5000$' "$work/err" ||
    fail "replay stopped by Escape said: $(cat "$work/err")"
  echo "replay and Escape: $(cat "$work/err")"
fi

# A recording edited afterwards no longer matches, and both checkers say so.
if [ -f "$work/escape.keys" ]; then
  sed -E 's/^(# end [0-9]+ checksum )[0-9a-f]{16}$/\1ffffffffffffffff/' "$work/escape.keys" >"$work/edited.keys"
  "$runner" --input "$work/edited.keys" --verify 2>"$work/verify.err"
  [ $? = 1 ] || fail "edited: runner --verify did not exit 1"
  "$game" --window --replay "$work/edited.keys" 2>"$work/replay.err"
  [ $? = 0 ] || fail "edited: --replay exit code not 0"
  grep -q '^replay diverged: checksum [0-9a-f]* at pass [0-9]*, recorded ffffffffffffffff$' "$work/replay.err" ||
    fail "edited: --replay said $(cat "$work/replay.err")"
  echo "edited recording: $(cat "$work/verify.err"); window: $(cat "$work/replay.err")"
fi

[ $failed = 0 ] && echo "command line test passed"
exit $failed
