#!/usr/bin/env bash
# Runs a command against its own Xvfb server. The server picks a free display number itself
# (-displayfd), so test runs started side by side never meet on one display, as they can
# with xvfb-run -a.
#   with-xvfb.sh [-screen WxHxD] COMMAND [ARG ...]
# The command gets an empty configuration folder of its own (XDG_CONFIG_HOME).
set -uo pipefail
screen="1024x768x24"
if [ "${1:-}" = "-screen" ]; then screen="$2"; shift 2; fi
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
read -r -t 20 display <"$fifo"
rm -f "$fifo"
if [ -z "${display:-}" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  kill -9 $server 2>/dev/null
  exit 1
fi
# The game reads the player's controls file from the configuration folder: the tests start
# from an empty one of their own, never the developer's.
config="$(mktemp -d)"
DISPLAY=":$display" XDG_CONFIG_HOME="$config" "$@"
status=$?
rm -rf "$config"
kill $server 2>/dev/null
wait $server 2>/dev/null
exit $status
