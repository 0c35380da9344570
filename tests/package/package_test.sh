#!/usr/bin/env bash
# The Debian package of this build: `cpack -G DEB` makes brellimar2_VERSION_amd64.deb with
# the font among its dependencies; lintian finds no error in it; the game in it is built
# hardened; it has the copyright file and changelog; its desktop entry and AppStream entry
# validate; unpacked
# with `dpkg-deb -x` into a temporary root, it holds the game in usr/games, the data, the
# icons 16 to 256 and the manual page, and the game started from there (from an unrelated
# folder, under Xvfb) finds its data in usr/share/brellimar2, opens its window and ends on
# Escape with exit code 0.
#   package_test.sh BUILD_FOLDER VERSION
set -uo pipefail
build="$(realpath "$1")"
version="$2"
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${PACKAGE_INSIDE_X:-}" != 1 ]; then
  export LANG=C.UTF-8 PACKAGE_INSIDE_X=1
  exec timeout -s KILL 280 "$here/../smoke/with-xvfb.sh" -screen 1024x768x24 \
    bash "$here/package_test.sh" "$build" "$version"
fi
. "$here/../smoke/windows.sh"

work="$(mktemp -d /tmp/brellimar-package-XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb="$work/out/brellimar2_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no $(basename "$deb")"; }
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for needed in fonts-ipafont-gothic libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0; do
  grep -q "$needed" <<<"$depends" || fail "$needed missing from Depends"
done

# lintian, as Debian's archive would run it: any error fails the test; warnings are shown.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
cat "$work/lintian.log"
errors="$(grep -c '^E: ' "$work/lintian.log")"
[ "$errors" = 0 ] || fail "lintian reports $errors error(s)"
echo "lintian: no errors, $(grep -c '^W: ' "$work/lintian.log") warning(s)"

root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
# The game is built hardened: position-independent, relro and bind-now, fortified libc calls
# and the stack protector.
game="$root/usr/games/brellimar2"
elf="$(readelf -hlW --dynamic --dyn-syms "$game")"  # whole, so grep -q ends no pipe early
grep -q 'Type: *DYN' <<<"$elf" || fail "the game is not position-independent"
grep -q GNU_RELRO <<<"$elf" || fail "the game has no relro segment"
grep -qE 'BIND_NOW|FLAGS.*NOW' <<<"$elf" || fail "the game is not bound now"
grep -q '__[a-z_]*_chk@' <<<"$elf" || fail "no fortified libc call in the game"
grep -q '__stack_chk_fail@' <<<"$elf" || fail "the game has no stack protector"
# Debian's documentation: the machine-readable copyright file naming the font's licence, and
# the changelog of this version.
doc="$root/usr/share/doc/brellimar2"
[ "$(head -1 "$doc/copyright")" = 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] ||
  fail "copyright is not machine-readable"
grep -q 'IPA-1' "$doc/copyright" || fail "copyright does not name the font's licence"
changes="$(zcat "$doc/changelog.gz")"
[[ "$changes" == "brellimar2 ($version) "* ]] || fail "changelog does not start with $version"
address='<[^@ ]+@[^> ]+>'
[[ "$(dpkg-deb -f "$deb" Maintainer)" =~ $address ]] || fail "Maintainer has no address"
status="$(zcat "$root/usr/share/man/man6/brellimar2.6.gz" | sed -n '/^\.SH EXIT STATUS/,$p')"
grep -qx '\.B 2' <<<"$status" || fail "manual page's EXIT STATUS does not name code 2"
for f in usr/games/brellimar2 usr/share/brellimar2/Data/Mapdata.txt usr/share/brellimar2/Data/title.png \
         usr/share/applications/brellimar2.desktop usr/share/man/man6/brellimar2.6.gz; do
  [ -s "$root/$f" ] || fail "$f missing from the package"
done
# Each icon is a PNG as large as its folder says (width and height from the IHDR chunk).
for size in 16 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/brellimar2.png"
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')
  [ "$w $h" = "$size $size" ] || fail "icon ${size}x${size} is ${w}x${h}"
done
desktop-file-validate "$root/usr/share/applications/brellimar2.desktop" || fail "desktop entry"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "no AppStream entry"
appstreamcli validate --no-net "${metainfo[0]}" || fail "AppStream entry"
grep -q "<release version=\"$version\"" "${metainfo[0]}" || fail "AppStream release is not $version"
for option in --help --version --window --fullscreen --data --record --replay; do
  zcat "$root/usr/share/man/man6/brellimar2.6.gz" | grep -q -- "${option//-/\\\\-}" || fail "manual page lacks $option"
done

# The unpacked game, started from an unrelated folder: it moves to the data folder it found,
# which must be the package's own.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
"$root/usr/games/brellimar2" & pid=$!
dialog="$(wait_for_window '"確認"')" || { kill -9 $pid; fail "no start-up question"; }
xdotool key --window "$dialog" Escape
win="$(wait_for_window '"Brellimar2".* 640x480\+')" || { kill -9 $pid; fail "no game window"; }
home="$(readlink "/proc/$pid/cwd")"
echo "game window $win, working in $home"
[ "$home" = "$root/usr/share/brellimar2" ] || { kill -9 $pid; fail "the game works in $home"; }
xdotool key --window "$win" Escape
wait $pid; code=$?
[ $code -eq 0 ] || fail "exit code $code after Escape"
echo "package test passed: $(basename "$deb")"
