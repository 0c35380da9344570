#!/usr/bin/env bash
# Fails when a tracked .cpp/.h/.cc file under src/ or tools/ differs from what
# `clang-format -i` would make of it (the layout in .clang-format), and names the lines.
# Exits 77 (skipped) when clang-format or the git checkout is missing.
#   check_format.sh SOURCE_FOLDER
set -uo pipefail
cd "$1" || exit 1
clang_format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$clang_format" >/dev/null; then
  echo "SKIPPED: $clang_format not found (scripts/install-deps installs it)"
  exit 77
fi
if ! files=$(git ls-files 'src/*' 'tools/*' 2>/dev/null) || [ -z "$files" ]; then
  echo "SKIPPED: $PWD is not a git checkout, so there is no list of tracked sources"
  exit 77
fi
files=$(grep -E '\.(cpp|h|cc)$' <<<"$files")
echo "checking $(wc -l <<<"$files") files with $("$clang_format" --version)"
# shellcheck disable=SC2086  # the tracked names hold no spaces
if ! "$clang_format" --dry-run --Werror $files; then
  echo "FAILED: the files above are not formatted; run clang-format -i on them"
  exit 1
fi
