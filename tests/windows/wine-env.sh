# Wine helpers for the Windows checks (sourced). Every run gets prefixes of its own under
# $work; a prefix used without a display cannot open windows later, so the windowed and the
# headless runs use separate ones.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
wine_bin="$(command -v wine64 || command -v wine)"

# new_prefix DIR: makes and boots a prefix; IPAGothic stands in for the dialog fonts, which
# Wine's own have no Japanese for (the start-up question).
new_prefix() {
  local prefix="$1"
  mkdir -p "$prefix"
  WINEPREFIX="$prefix" timeout 300 wineboot -i >/dev/null 2>&1 || { echo "FAIL: wineboot in $prefix" >&2; return 1; }
  local font
  for font in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "MS UI Gothic" "Segoe UI"; do
    WINEPREFIX="$prefix" timeout 120 "$wine_bin" reg add 'HKCU\Software\Wine\Fonts\Replacements' \
      /v "$font" /t REG_SZ /d IPAGothic /f >/dev/null 2>&1
  done
  WINEPREFIX="$prefix" timeout 120 wineserver -w
}

# end_prefix DIR: stops the prefix's Wine server.
end_prefix() { WINEPREFIX="$1" wineserver -k 2>/dev/null || true; }
