#!/usr/bin/env bash
# The controls on other keyboard layouts and from a controls file, in the real window under
# Xvfb: with `setxkbmap de` and `fr` the key in Z's place (labelled Y, W) fires and
# --controls names it so; a key given in a controls file drives the game, the recording
# holds the game's own key, and the runner verifies it. Run from the build folder (./Data).
#   layouts.sh GAME_BINARY RUNNER_BINARY
set -uo pipefail
game="$(realpath "$1")"
runner="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${SMOKE_INSIDE_X:-}" != 1 ]; then
  export LANG=C.UTF-8 SMOKE_INSIDE_X=1
  exec timeout -s KILL 200 "$here/with-xvfb.sh" -screen 1024x768x24 bash "$here/layouts.sh" "$game" "$runner"
fi

. "$here/windows.sh"  # find_window, wait_for_window
command -v setxkbmap >/dev/null || { echo "FAIL: setxkbmap missing (Debian package x11-xkb-utils)"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
# No player's file from the machine running the test: an empty settings folder.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/brellimar2"

# The key lines of a recording that hold Z.
z_lines() { grep -v '^#' "$1" | grep -cw Z; }

# Records a session in which each key (xdotool's names, so the label on the current layout)
# is pressed in turn, then Escape; checks it with the runner. The recording in $work/$1.keys.
record_presses() {
  local name="$1" file="$work/$1.keys" pid win
  shift
  "$game" --window --record "$file" >"$work/out" 2>"$work/err" & pid=$!
  if ! win="$(wait_for_window '"Brellimar2".* [0-9]+x[0-9]+\+')"; then
    fail "$name: no game window"; kill -9 $pid; return 1
  fi
  xdotool windowfocus --sync "$win" 2>/dev/null
  sleep 0.5
  for key in "$@"; do xdotool keydown "$key"; sleep 0.25; xdotool keyup "$key"; sleep 0.25; done
  xdotool key Escape
  wait $pid || fail "$name: exit code $?"
  [ -s "$work/err" ] && fail "$name: said on standard error: $(cat "$work/err")"
  "$runner" --input "$file" --verify 2>"$work/verify.err" || fail "$name: runner --verify: $(cat "$work/verify.err")"
  return 0
}

# layout, the label of the key in Z's place, a label whose key the game ignores
skipped=""
for layout in de:y:z fr:w:z us:z:y; do
  IFS=: read -r code fire idle <<<"$layout"
  setxkbmap "$code" || { fail "setxkbmap $code"; continue; }
  # Some X servers keep their keymap whatever a client asks: nothing to test there.
  if ! setxkbmap -query | grep -qE "^layout: +$code\$"; then
    echo "SKIP: $code: the X server kept its keymap ($(setxkbmap -query | grep layout))"
    skipped="$skipped $code"
    continue
  fi
  "$game" --controls >"$work/out" 2>"$work/err"
  want="Z = ${fire^^} pad:a"
  grep -qx "$want" "$work/out" || fail "$code: --controls has no line '$want': $(grep '^Z =' "$work/out")"
  grep -q 'this keyboard' "$work/out" || fail "$code: --controls does not say it names this keyboard's keys"
  "$game" --help >"$work/out" 2>&1
  grep -q "fire and confirm ${fire^^};" "$work/out" || fail "$code: --help names $(grep 'fire and' "$work/out")"
  # the key labelled $idle does nothing; the one labelled $fire is Z
  if record_presses "$code-idle" "$idle"; then
    [ "$(z_lines "$work/$code-idle.keys")" = 0 ] || fail "$code: '$idle' pressed Z"
  fi
  if record_presses "$code" "$fire"; then
    [ "$(z_lines "$work/$code.keys")" = 1 ] || fail "$code: Z in $(z_lines "$work/$code.keys") key lines after '$fire'"
    echo "$code: --controls says '$want'; '$idle' recorded nothing, '$fire' recorded $(grep -v '^#' "$work/$code.keys" | head -2 | tr '\n' ' ')"
  fi
done
setxkbmap us

# A controls file: J fires instead of Z, Z's place does nothing; the recording says Z.
printf 'Z = J\n' >"$XDG_CONFIG_HOME/brellimar2/controls.txt"
"$game" --controls >"$work/out" 2>"$work/err"
grep -qx 'Z = J pad:a' "$work/out" || fail "--controls with Z = J: $(grep '^Z =' "$work/out")"
grep -qx "# Controls file: $XDG_CONFIG_HOME/brellimar2/controls.txt" "$work/out" || fail "--controls names the file as: $(grep 'Controls file' "$work/out")"
if record_presses remapped-idle z; then
  [ "$(z_lines "$work/remapped-idle.keys")" = 0 ] || fail "remapped: 'z' still pressed Z"
fi
if record_presses remapped j; then
  [ "$(z_lines "$work/remapped.keys")" = 1 ] || fail "remapped: Z in $(z_lines "$work/remapped.keys") key lines after 'j'"
  grep -v '^#' "$work/remapped.keys" | grep -qw J && fail "remapped: the recording holds J"
  echo "Z = J: 'z' recorded nothing, 'j' recorded $(grep -v '^#' "$work/remapped.keys" | head -2 | tr '\n' ' ')"
  "$game" --window --replay "$work/remapped.keys" 2>"$work/replay.err" || fail "remapped: --replay exit code $?"
  grep -q '^replay verified' "$work/replay.err" || fail "remapped: --replay said $(cat "$work/replay.err")"
fi

# A bad line is one line on standard error and the rest is used; the game starts.
printf 'Z = J\nFire = K\n' >"$XDG_CONFIG_HOME/brellimar2/controls.txt"
"$game" --controls >"$work/out" 2>"$work/err"
[ "$(wc -l <"$work/err")" = 1 ] && grep -q "controls.txt:2: unknown game key 'Fire'" "$work/err" ||
  fail "bad line said: $(cat "$work/err")"
grep -qx 'Z = J pad:a' "$work/out" || fail "bad line: the good one is not used"

[ $failed = 0 ] && echo "layouts test passed${skipped:+ (layouts not tried:$skipped)}"
exit $failed
