#!/usr/bin/env bash
# CTest's emulator for the Windows test programs: runs one under Wine (the prefix in
# WINEPREFIX, or Wine's default) with standard output's "\r\n" made "\n" again, so test
# lists and output read as on Linux. The program's exit code is kept.
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
wine="$(command -v wine64 || command -v wine)"
"$wine" "$@" | tr -d '\r'
exit "${PIPESTATUS[0]}"
