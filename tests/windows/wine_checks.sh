#!/usr/bin/env bash
# The Windows build under Wine: the replays against their recordings and against the native
# runner at every pass, the unit suites, the game's command line and window under Xvfb, a
# recording made on Linux replayed and one made on Windows verified on Linux, the zip's
# README.txt, licences and icon, and the zip unpacked into an unrelated folder and started.
#   wine_checks.sh WINDOWS_BUILD NATIVE_BUILD ZIP
# NATIVE_BUILD must hold a built brellimar2, brellimar2-headless and Data/.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
win="$(cd "$1" && pwd)"
native="$(cd "$2" && pwd)"
zip="$(realpath "$3")"
export LANG=C.UTF-8

if [ "${WINE_CHECKS_INSIDE_X:-}" != 1 ]; then
  export WINE_CHECKS_INSIDE_X=1
  exec "$root/tests/smoke/with-xvfb.sh" -screen 1024x768x24 bash "$0" "$@"
fi
. "$here/wine-env.sh"
. "$root/tests/smoke/windows.sh"  # find_window, wait_for_window

work="$(mktemp -d "${TMPDIR:-/tmp}/brellimar-wine.XXXXXX")"
headless_prefix="$work/prefix-headless"
window_prefix="$work/prefix-window"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cleanup() {
  end_prefix "$headless_prefix"; end_prefix "$window_prefix"
  rm -rf "$work"
}
trap cleanup EXIT
t0=$SECONDS
# The headless prefix boots without a display.
(unset DISPLAY; new_prefix "$headless_prefix") || exit 1
new_prefix "$window_prefix" || exit 1
echo "prefixes ready in $((SECONDS - t0)) s"

# --- replays: the Windows runner against the recordings and the native runner -----------
t0=$SECONDS
data="$work/replay-data/Data"
mkdir -p "$data"
cp -r "$native/Data/." "$data/"
cp "$root/tests/replays/stage/Mapdata.txt" "$root/tests/replays/stage/enemydata.txt" "$data/"
passes=0
for keys in "$root"/tests/replays/*.keys; do
  name="$(basename "$keys" .keys)"
  args="$(sed -n 's/^# runner: //p' "$keys" | head -1)"
  # shellcheck disable=SC2086
  (unset DISPLAY; cd "$work" && WINEPREFIX="$headless_prefix" timeout 600 "$wine_bin" "$win/brellimar2-headless.exe" \
    --input "$keys" --data "$work/replay-data" $args >"$work/$name.win" 2>"$work/$name.win.err")
  code=$?
  tr -d '\r' <"$work/$name.win" >"$work/$name.win.lf"
  if [ $code -ne 0 ]; then fail "replay $name: Windows runner exit code $code: $(tail -3 "$work/$name.win.err")"; continue; fi
  if ! cmp -s "$work/$name.win.lf" "$root/tests/replays/$name.states"; then
    fail "replay $name: state lines differ from the recording:"
    diff "$root/tests/replays/$name.states" "$work/$name.win.lf" | head -6
    continue
  fi
  last="$(tail -1 "$work/$name.win.lf" | grep -o '"checksum":"[0-9a-fA-F]*"')"
  echo "replay $name: $(wc -l <"$work/$name.win.lf") state lines equal the recording, ends with $last"
  # Every pass of the whole game against the native runner.
  frames="$(printf '%s\n' $args | sed -n '/--frames/{n;p}')"
  (cd "$work" && timeout 600 "$native/brellimar2-headless" --input "$keys" --data "$work/replay-data" \
    --frames "$frames" --no-draw --state-every 1 >"$work/$name.native.all" 2>/dev/null)
  (unset DISPLAY; cd "$work" && WINEPREFIX="$headless_prefix" timeout 600 "$wine_bin" "$win/brellimar2-headless.exe" \
    --input "$keys" --data "$work/replay-data" --frames "$frames" --no-draw --state-every 1 2>/dev/null |
    tr -d '\r' >"$work/$name.win.all")
  n="$(wc -l <"$work/$name.native.all")"
  if [ "$n" -gt 0 ] && cmp -s "$work/$name.native.all" "$work/$name.win.all"; then
    echo "  every pass: $n state lines equal the native runner's"
    passes=$((passes + n))
  else
    fail "replay $name: state lines at every pass differ from the native runner's"
    diff "$work/$name.native.all" "$work/$name.win.all" | head -4
  fi
done
echo "replays: $passes passes compared with the native runner in $((SECONDS - t0)) s"

# --- the unit suites built for Windows, through CTest's emulator (Wine) -------------------
t0=$SECONDS
(unset DISPLAY; cd "$win" && WINEPREFIX="$headless_prefix" SDL_AUDIODRIVER=dummy \
  ctest --output-on-failure --timeout 600 -j1 >"$work/ctest.log" 2>&1)
code=$?
grep -E "tests passed|tests failed|Total Test time" "$work/ctest.log"
[ $code -eq 0 ] || { fail "unit suites under Wine"; grep -E "\*\*\*Failed|Failed  |Exception" "$work/ctest.log" | head -20; }
echo "unit suites under Wine took $((SECONDS - t0)) s"

# --- the game's command line and window ---------------------------------------------------
export WINEPREFIX="$window_prefix"
out="$(timeout 120 "$wine_bin" "$win/brellimar2.exe" --help 2>&1)"; code=$?
{ [ $code -eq 0 ] && grep -q -- "--window" <<<"$out"; } && echo "--help: exit 0, usage printed" || fail "--help: exit $code: $out"
out="$(timeout 120 "$wine_bin" "$win/brellimar2.exe" --version 2>&1)"; code=$?
{ [ $code -eq 0 ] && grep -q "^brellimar2 [0-9]" <<<"$out"; } && echo "--version: exit 0, $out" || fail "--version: exit $code: $out"
out="$(timeout 120 "$wine_bin" "$win/brellimar2.exe" --no-such-option 2>&1)"; code=$?
[ $code -eq 2 ] && echo "bad option: exit 2, $out" || fail "bad option: exit $code: $out"

# Window pixels: the share of lit pixels and the number of colours of a window's area, read
# from the whole screen (Wine draws the game through OpenGL into a child of the window).
pixel_summary() {
  local geometry x0 y0
  geometry="$(xwininfo -id "$1")" || return 1
  x0="$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")"
  y0="$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")"
  xwd -silent -root -out "$work/shot.xwd" || return 1
  local header
  header="$(od -An -v -tu4 --endian=big -N 100 "$work/shot.xwd")"
  # header_size, ..., width (5), bytes_per_line (13), ncolors (20); with Wine running, Xvfb's
  # dump names 24 bits a pixel but lays them out in 4 bytes, so the line length decides.
  set -- $header
  local size=$1 width=$5 line=${13} ncolors=${20}
  [ $((line / width)) = 4 ] || { echo "unexpected $line bytes a line for $width pixels"; return 1; }
  od -An -v -tu1 -w4 -j $((size + ncolors * 12)) "$work/shot.xwd" | awk -v x0="$x0" -v y0="$y0" -v line="$line" '
    { i = NR - 1; x = i % (line / 4) - x0; y = int(i / (line / 4)) - y0; if (x < 0 || y < 0 || x >= 640 || y >= 480) next
      c = $1 * 65536 + $2 * 256 + $3; if (c > 0x101010) lit++; colours[c] = 1; total++ }
    END { n = 0; for (c in colours) n++; printf "%d %d %d\n", total, lit, n }'
}
# check_title WINDOW_ID WHAT: a 640x480 window showing the title picture (many colours; the
# picture is mostly dark, about a fifth of it lit).
check_title() {
  local summary total lit colours
  summary="$(pixel_summary "$1")" || { fail "$2: cannot read the window's pixels"; return; }
  read -r total lit colours <<<"$summary"
  if [ "$total" -eq $((640 * 480)) ] && [ $((lit * 100 / total)) -ge 8 ] && [ "$colours" -ge 64 ]; then
    echo "$2: window 640x480 shows the title ($((lit * 100 / total))% lit, $colours colours)"
  else
    fail "$2: window content is not the title (pixels $total, lit $lit, colours $colours)"
  fi
}

# run_window NAME WORKDIR ANSWER EXE ARGS...: starts the game, answers the start-up question
# with ANSWER (or "" when none is asked), checks the window and its title, ends with Escape.
run_window() {
  local name="$1" dir="$2" answer="$3"
  shift 3
  (cd "$dir" && exec timeout 300 "$wine_bin" "$@" >"$work/$name.out" 2>"$work/$name.err") &
  local pid=$! dialog win code
  if [ -n "$answer" ]; then
    if ! dialog="$(wait_for_window '"確認"' || wait_for_window '"確認"')"; then
      fail "$name: no start-up question"; kill $pid; wait $pid; return
    fi
    echo "$name: the start-up question shows"
    xdotool key --window "$dialog" "$answer"
  fi
  if ! win="$(wait_for_window '"Brellimar2".* 640x480\+' || wait_for_window '"Brellimar2".* 640x480\+')"; then
    fail "$name: no 640x480 window titled Brellimar2"; xwininfo -root -tree | grep -v 'has no name' | head
    kill $pid; wait $pid; return
  fi
  sleep 3  # the title fades in
  check_title "$win" "$name"
  xdotool key --window "$win" Escape
  wait $pid; code=$?
  [ $code -eq 0 ] && echo "$name: exit 0 after Escape" || fail "$name: exit code $code after Escape: $(tail -3 "$work/$name.err")"
}

t0=$SECONDS
run_window window "$win" "" "$win/brellimar2.exe" --window

# Names Windows keeps for devices or would change: refused with exit 2 before any window.
for name in CON NUL AUX COM1 con.keys NUL.txt 'r.keys.' 'r.keys ' '\\?\Z:\tmp\r.keys'; do
  (cd "$work" && exec timeout 60 "$wine_bin" "$win/brellimar2.exe" --window --record "$name" >/dev/null 2>"$work/name.err")
  code=$?
  if [ $code -eq 2 ] && grep -qF "brellimar2: cannot record to $name: " "$work/name.err"; then
    echo "--record '$name': exit 2, $(grep -F 'brellimar2:' "$work/name.err" | tr -d '\r')"
  else
    fail "--record '$name': exit $code: $(tr -d '\r' <"$work/name.err" | tail -2)"
  fi
done

# A session recorded by the Linux game, replayed by the Windows game and runner.
(cd "$work" && timeout 120 "$native/brellimar2" --window --record "$work/linux.keys" --data "$native" >/dev/null 2>&1) &
pid=$!
if lwin="$(wait_for_window '"Brellimar2".* 640x480\+')"; then
  sleep 2
  for key in z z Down z; do xdotool key --window "$lwin" "$key"; sleep 0.7; done
  xdotool key --window "$lwin" Escape
fi
wait $pid
if grep -q "^# end " "$work/linux.keys" 2>/dev/null; then
  (cd "$work" && timeout 300 "$wine_bin" "$win/brellimar2.exe" --window --replay "$work/linux.keys" >/dev/null 2>"$work/replay.err")
  code=$?
  verdict="$(tr -d '\r' <"$work/replay.err" | grep -o 'replay .*' | head -1)"
  [ $code -eq 0 ] && grep -q "replay verified" <<<"$verdict" && echo "Linux recording in the Windows game: $verdict" ||
    fail "Linux recording in the Windows game: exit $code, $(cat "$work/replay.err")"
  out="$(cd "$work" && WINEPREFIX="$headless_prefix" DISPLAY= timeout 300 "$wine_bin" "$win/brellimar2-headless.exe" \
    --input "$work/linux.keys" --data "$win" --verify --no-draw 2>&1 >/dev/null)"; code=$?
  [ $code -eq 0 ] && echo "Linux recording in the Windows runner: verified (exit 0)" || fail "Windows runner --verify: exit $code: $out"
else
  fail "the Linux game wrote no recording"
fi

# A session recorded by the Windows game, verified by the Linux runner. It records over a
# read-only file (Wine shows a file without write bits as read-only), which stays read-only.
echo "an older recording" >"$work/windows.keys"
chmod 444 "$work/windows.keys"
(cd "$work" && exec timeout 120 "$wine_bin" "$win/brellimar2.exe" --window --record windows.keys >/dev/null 2>"$work/record.err") &
pid=$!
if wwin="$(wait_for_window '"Brellimar2".* 640x480\+' || wait_for_window '"Brellimar2".* 640x480\+')"; then
  sleep 2
  for key in z z Down z; do xdotool key --window "$wwin" "$key"; sleep 0.7; done
  xdotool key --window "$wwin" Escape
fi
wait $pid
if grep -q "^# end " "$work/windows.keys" 2>/dev/null; then
  out="$(cd "$work" && timeout 300 "$native/brellimar2-headless" --input "$work/windows.keys" --data "$native" \
    --verify --no-draw 2>&1 >/dev/null)"; code=$?
  [ $code -eq 0 ] && echo "Windows recording in the Linux runner: verified (exit 0; $(grep -c . "$work/windows.keys") lines)" ||
    fail "Linux runner --verify of the Windows recording: exit $code: $out"
  mode="$(stat -c %a "$work/windows.keys")"
  [ $((8#$mode & 8#222)) -eq 0 ] && echo "a read-only recording replaced by the Windows game stays read-only ($mode)" ||
    fail "the Windows game's recording over a read-only file lost its read-only mark (mode $mode)"
else
  fail "the Windows game wrote no recording: $(tr -d '\r' <"$work/record.err" | tail -3)"
fi

# The zip's text for the player and its licences: README.txt with Windows line ends naming
# every key, a licence for each library linked in, and the icon with its small size.
readme="$(cmake -E tar tf "$zip" | grep '/README.txt$' | head -1)"
(cd "$work" && cmake -E tar xf "$zip" "$readme")
if [ -f "$work/$readme" ]; then
  lines="$(wc -l <"$work/$readme")"; crlf="$(grep -c $'\r$' "$work/$readme")"
  [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] && echo "README.txt: $lines lines, every one ending in CR LF" ||
    fail "README.txt: $crlf of $lines lines end in CR LF"
  for key in "S " "Left Shift" "Alt+Enter" "Escape" "Z " "X "; do
    grep -q "^  $key" "$work/$readme" || fail "README.txt names no key $key"
  done
else
  fail "no README.txt in $zip"
fi
licences="$(dirname "$readme")/licenses"
(cd "$work" && cmake -E tar xf "$zip" "$licences")
for licence in winpthreads.txt:winpthreads zlib.txt:"Jean-loup Gailly" IPAfont.txt:IPA SDL2.txt:"Sam Lantinga"; do
  grep -q "${licence#*:}" "$work/$licences/${licence%%:*}" 2>/dev/null ||
    fail "licenses/${licence%%:*} missing from $zip or not naming ${licence#*:}"
done
# The .ico the .exe carries: one PNG entry per size (width byte 0 = 256).
ico="$native/icons/brellimar2.ico"
sizes="$(od -An -v -tu1 -j6 -w16 -N $((16 * $(od -An -tu2 -j4 -N2 "$ico"))) "$ico" | awk '{ printf "%s ", $1 ? $1 : 256 }')"
[[ " $sizes" == *" 16 "* ]] && echo "icon sizes: $sizes" || fail "the icon has no 16 px size (sizes: $sizes)"

# The zip, unpacked into an unrelated folder with spaces and Japanese in its name, started
# from yet another folder as a double-click would: the question, then the window.
unpacked="$work/ダウンロード 済み/ゲーム フォルダ"
mkdir -p "$unpacked" "$work/elsewhere"
(cd "$unpacked" && cmake -E tar xf "$zip")
exe="$(find "$unpacked" -name brellimar2.exe | head -1)"
if [ -n "$exe" ]; then
  run_window zip "$work/elsewhere" Escape "$exe"
else
  fail "no brellimar2.exe in $zip"
fi
echo "window checks took $((SECONDS - t0)) s"

[ $failures -eq 0 ] && { echo "Windows checks passed"; exit 0; }
echo "$failures Windows check(s) failed"
exit 1
