#!/usr/bin/env bash
# The install tree and the per-user install: `cmake --install` lays out the program, its desktop
# entry, icons, AppStream file and licences (checked by desktop-file-validate and appstreamcli
# when present), and scripts/install.sh puts the entry, the AppStream file and the icon where the
# desktop finds them, so that they follow an update of the install folder.
# Arguments: the build folder, the repository.
set -uo pipefail
build=$1
repo=$2
. "$(dirname "$0")/support/shell_checks.sh"
id=com.brovi.pendro

tree=$tmp/tree
cmake --install "$build" --prefix "$tree" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }
for file in bin/pendro-desktop share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/32x32/apps/$id.png share/icons/hicolor/128x128/apps/$id.png \
  share/icons/hicolor/256x256/apps/$id.png share/licenses/pendro/README share/licenses/pendro/lucide-ISC.txt \
  share/licenses/pendro/figtree-OFL-1.1.txt share/licenses/pendro/jetbrains-mono-OFL-1.1.txt; do
  [ -s "$tree/$file" ] || fail "the tree lacks $file"
done
[ -x "$tree/bin/pendro-desktop" ] && pass "the tree holds the program and its desktop files" || fail "bin/pendro-desktop is not executable"
[ "$(find "$tree" -type f | wc -l)" -eq 12 ] && pass "and nothing else" || fail "unexpected files: $(cd "$tree" && find . -type f)"
# The list of the tree's files, which the updater and install.sh read before replacing the folder.
[ "$(cd "$tree" && find . -type f ! -path ./share/pendro/installed-files -printf '%P\n' | sort)" = "$(cat "$tree/share/pendro/installed-files")" ] \
  && pass "the tree lists its files in share/pendro/installed-files" || fail "the list reads: $(cat "$tree/share/pendro/installed-files")"
grep -q '<release version="[0-9]*\.[0-9]*\.[0-9]*"' "$tree/share/metainfo/$id.metainfo.xml" \
  && pass "the AppStream file names this version" || fail "no release version in the AppStream file"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$tree/share/applications/$id.desktop" 2>&1)
  [ -z "$out" ] && pass "desktop-file-validate accepts the entry" || fail "desktop-file-validate: $out"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$tree/share/metainfo/$id.metainfo.xml" >"$tmp/as.log" 2>&1 \
    && pass "appstreamcli validate accepts the AppStream file" || fail "appstreamcli: $(cat "$tmp/as.log")"
fi

# Per-user install, twice (a reinstall replaces the folder), into a home of its own that already
# holds another program's AppStream file and icon.
home=$tmp/home
mkdir -p "$home/.local/share/metainfo" "$home/.local/share/icons/hicolor/48x48/apps"
printf '<component/>\n' >"$home/.local/share/metainfo/org.example.other.metainfo.xml"
cp "$tree/share/icons/hicolor/32x32/apps/$id.png" "$home/.local/share/icons/hicolor/48x48/apps/org.example.other.png"
for round in 1 2; do
  HOME=$home XDG_DATA_HOME= bash "$repo/scripts/install.sh" --no-build --build-dir "$build" >"$tmp/user.log" 2>&1 \
    || fail "install.sh (round $round): $(cat "$tmp/user.log")"
done
prefix=$home/.local/opt/pendro
[ -x "$prefix/bin/pendro-desktop" ] && pass "install.sh installs into ~/.local/opt/pendro" || fail "no $prefix/bin/pendro-desktop"
entry=$home/.local/share/applications/$id.desktop
grep -qx "Exec=\"$prefix/bin/pendro-desktop\"" "$entry" && grep -qx "Icon=$id" "$entry" \
  && pass "the menu entry starts the installed program" || fail "the entry reads: $(cat "$entry")"
[ -s "$home/.local/share/icons/hicolor/128x128/apps/$id.png" ] && pass "the icon is in the user's hicolor theme" \
  || fail "no icon in ~/.local/share/icons"
cmp -s "$home/.local/share/metainfo/$id.metainfo.xml" "$tree/share/metainfo/$id.metainfo.xml" \
  && [ -s "$home/.local/share/metainfo/org.example.other.metainfo.xml" ] \
  && pass "the AppStream file joins the user's metainfo folder, beside the others" \
  || fail "metainfo holds: $(ls "$home/.local/share/metainfo")"
# An update puts a new folder under the same path (by rename, as the updater swaps it): what the
# desktop reads of the program describes the new one.
next=$home/.local/opt/.pendro-next
cmake --install "$build" --prefix "$next" >/dev/null 2>&1
sed -i 's/<release version="[^"]*"/<release version="99.1.0"/' "$next/share/metainfo/$id.metainfo.xml"
cp "$next/share/icons/hicolor/32x32/apps/$id.png" "$next/share/icons/hicolor/128x128/apps/$id.png"
mv "$prefix" "$tmp/replaced" && mv "$next" "$prefix" && rm -rf "$tmp/replaced"
grep -q '<release version="99.1.0"' "$home/.local/share/metainfo/$id.metainfo.xml" \
  && pass "after an update the user's AppStream file names the new version" \
  || fail "after an update the user's AppStream file reads: $(grep -o '<release [^>]*>' "$home/.local/share/metainfo/$id.metainfo.xml")"
cmp -s "$home/.local/share/icons/hicolor/128x128/apps/$id.png" "$prefix/share/icons/hicolor/128x128/apps/$id.png" \
  && pass "after an update the user's icon is the new one" || fail "after an update the user's icon is the old one"
# A cache that GTK trusts over the folders would hide the icons other programs add later.
[ ! -e "$home/.local/share/icons/hicolor/icon-theme.cache" ] && pass "no icon cache is made in the user's theme" \
  || fail "install.sh made ~/.local/share/icons/hicolor/icon-theme.cache"
if command -v gtk-update-icon-cache >/dev/null; then
  cached=$tmp/cached
  mkdir -p "$cached/.local/share/icons/hicolor/48x48/apps"
  cp "$home/.local/share/icons/hicolor/48x48/apps/org.example.other.png" "$cached/.local/share/icons/hicolor/48x48/apps/"
  gtk-update-icon-cache -q -t "$cached/.local/share/icons/hicolor"
  HOME=$cached XDG_DATA_HOME= bash "$repo/scripts/install.sh" --no-build --build-dir "$build" >"$tmp/user.log" 2>&1 \
    || fail "install.sh beside a cache: $(cat "$tmp/user.log")"
  grep -q "$id" "$cached/.local/share/icons/hicolor/icon-theme.cache" && pass "a cache already there is refreshed" \
    || fail "the user's icon cache does not know $id"
fi
[ "$(find "$home/.local/opt" -mindepth 1 -maxdepth 1 | wc -l)" -eq 1 ] && pass "nothing is left beside the install folder" \
  || fail "left beside: $(ls -a "$home/.local/opt")"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$entry" 2>&1)
  [ -z "$out" ] && pass "the user's entry is valid" || fail "desktop-file-validate: $out"
fi

# A folder whose name holds what the entry's format, a shell and CMake each read specially: the
# entry stays valid and the desktop's own launcher (GLib, through gio) starts the installed program
# from it, here a stand-in that writes down how it was called.
odd=$tmp/'My Apps/R&D "q" \ $x `b` ;#'"'"'(|)*?~<>=
tab	new
line'/pendro
odd_data=$tmp/odd-data
HOME=$home XDG_DATA_HOME=$odd_data bash "$repo/scripts/install.sh" --no-build --build-dir "$build" --prefix "$odd" \
  >"$tmp/user.log" 2>&1 || fail "install.sh into an odd folder: $(cat "$tmp/user.log")"
entry=$odd_data/applications/$id.desktop
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$entry" 2>&1)
  [ -z "$out" ] && pass "the entry for an odd folder is valid" || fail "desktop-file-validate: $out"
fi
if [ -x "$odd/bin/pendro-desktop" ]; then
  mv "$odd/bin/pendro-desktop" "$tmp/real-program"
  printf '#!/bin/sh\nprintf "%%s" "$0" >"$1"\n' >"$odd/bin/pendro-desktop"
  chmod +x "$odd/bin/pendro-desktop"
fi
# The stand-in is told where to write through the entry's Exec, as a last argument.
sed -i "s|^Exec=.*|& \"$tmp/launched\"|" "$entry"
gio launch "$entry" >"$tmp/gio.log" 2>&1 || fail "gio launch: $(cat "$tmp/gio.log")"
for _ in $(seq 1 50); do [ -s "$tmp/launched" ] && break; sleep 0.1; done
[ "$(cat "$tmp/launched" 2>/dev/null)" = "$odd/bin/pendro-desktop" ] \
  && pass "the menu entry starts the program installed in an odd folder" \
  || fail "the entry started '$(cat "$tmp/launched" 2>/dev/null)'; it reads: $(grep Exec "$entry")"
# What the menus cannot take: a '%' (GLib looks for the program under its escaped name) and a name
# that is not UTF-8 (the entry would not be text). Refused before anything is installed.
check_refused() {  # WHAT FOLDER SAYS
  local data status
  data=$(mktemp -u "$tmp/refused-data.XXXXXX")  # of its own, so that each case answers for itself
  HOME=$home XDG_DATA_HOME=$data bash "$repo/scripts/install.sh" --no-build --build-dir "$build" \
    --prefix "$2/pendro" >"$tmp/user.log" 2>&1
  status=$?
  [ $status -ne 0 ] && grep -q "$3" "$tmp/user.log" && [ ! -e "$2" ] && [ ! -e "$data" ] \
    && pass "a folder $1 is refused, and nothing is installed" \
    || fail "$1: status $status, $(cat "$tmp/user.log"); made: $(ls "$tmp")"
}
check_refused "with '%'" "$tmp/100%" "'%'"
# Every byte sequence GLib refuses as UTF-8, some of which other checkers let through.
while read -r bytes what; do
  check_refused "$what" "$tmp/$(printf "$bytes")" "not valid UTF-8"
done <<'NAMES'
caf\xe9 named in Latin-1
x\xf4\x90\x80\x80 past U+10FFFF
\xf8\x88\x80\x80\x80 in the old five-byte form
\xfc\x84\x80\x80\x80\x80 in the old six-byte form
\xc0\xaf with an overlong slash
\xf0\x8f\xbf\xbf with an overlong four-byte form
\xed\xa0\x80 with a surrogate
caf\xc3 cut short
NAMES
# The last code point, and a noncharacter, are UTF-8 all the same.
edge=$tmp/$'caf\xc3\xa9 \xf4\x8f\xbf\xbf \xef\xbf\xbe'/pendro
HOME=$home XDG_DATA_HOME=$tmp/edge-data bash "$repo/scripts/install.sh" --no-build --build-dir "$build" --prefix "$edge" \
  >"$tmp/user.log" 2>&1 && [ -x "$edge/bin/pendro-desktop" ] \
  && pass "a folder named with the last code point and a noncharacter installs" || fail "install.sh: $(cat "$tmp/user.log")"

finish install_tree_test
