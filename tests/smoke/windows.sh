# Shell helpers for the Xvfb tests (sourced): finding a window by its line in the tree.
# Prints the id of the first window whose line in the tree matches, waiting up to 15 s.
# The match must hold on two looks half a second apart: windows pass through passing
# states while SDL sets them up.
find_window() {
  xwininfo -root -tree 2>/dev/null | grep -E "$1" | awk '{print $1}' | head -1
}
wait_for_window() {
  local pattern="$1" id=""
  for _ in $(seq 60); do
    id="$(find_window "$pattern")"
    if [ -n "$id" ]; then
      sleep 0.5
      [ "$(find_window "$pattern")" = "$id" ] && { echo "$id"; return 0; }
    fi
    sleep 0.2
  done
  return 1
}

