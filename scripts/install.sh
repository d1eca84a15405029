#!/usr/bin/env bash
# Installs Pendro for the current user: a Release build laid out by `cmake --install` in
# ~/.local/opt/pendro (a folder of the user's own, which the updater can replace), with the
# desktop entry, the AppStream file and the icon where the desktop finds them, so that Pendro
# shows in the applications menu and can launch at login from there.
#
#   bash scripts/install.sh [--prefix DIR] [--build-dir DIR] [--no-build]
#
#   --prefix     the install folder (default ~/.local/opt/pendro)
#   --build-dir  the Release build folder (default build-release)
#   --no-build   install what the build folder already holds
# Run again to reinstall; the old folder is replaced only once the new one is complete.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
prefix=$HOME/.local/opt/pendro
build_dir=$here/build-release
build=1
while [ $# -gt 0 ]; do
  case $1 in
    --prefix) prefix=$2; shift 2 ;;
    --build-dir) build_dir=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    *) echo "install.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
# The desktop entry's values, whatever the folder's name holds. A string value escapes its
# backslashes and control characters; an Exec argument is quoted whole, with " ` $ and \ escaped
# inside the quotes and % doubled (a field code otherwise), and then written as a string value.
desktop_string() {
  local value=${1//'\'/'\\'}
  value=${value//$'\n'/'\n'}
  value=${value//$'\t'/'\t'}
  value=${value//$'\r'/'\r'}
  printf '%s' "$value"
}
exec_argument() {
  local arg=${1//'\'/'\\'}
  arg=${arg//'"'/'\"'}
  arg=${arg//'`'/'\`'}
  arg=${arg//'$'/'\$'}
  arg=${arg//'%'/'%%'}
  printf '"%s"' "$arg"
}

# Absolute: the desktop entry and the links below name the folder from anywhere.
prefix=$(realpath -ms "$prefix")
# The menu entry names the program with '%' written '%%', as the entry's format asks, but GLib's
# menus look for the program under the name still written so and drop the entry: nothing would
# launch it.
case $prefix in
  *%*) echo "install.sh: the install folder's path holds '%', with which the applications menu cannot start Pendro; choose another folder with --prefix" >&2; exit 2 ;;
esac
# A desktop entry is UTF-8 text: the menus drop one that holds other bytes, Exec and all. Python's
# strict decoder refuses what GLib refuses (overlong forms, surrogates, code points past U+10FFFF,
# the old five- and six-byte forms), some of which iconv lets through.
utf8=0
printf '%s' "$prefix" | python3 -I -c 'import sys; sys.stdin.buffer.read().decode("utf-8", "strict")' 2>/dev/null || utf8=$?
case $utf8 in
  0) ;;
  1) echo "install.sh: the install folder's path is not valid UTF-8, which the applications menu cannot read; choose another folder with --prefix" >&2; exit 2 ;;
  *) echo "install.sh: python3 is needed to check the install folder's path (scripts/install-deps.sh)" >&2; exit 1 ;;
esac
app_id=com.brovi.pendro
data_home=${XDG_DATA_HOME:-$HOME/.local/share}

if [ "$build" = 1 ]; then
  if [ "$(id -u)" = 0 ]; then bash "$here/scripts/install-deps.sh"; fi
  if [ -f "$here/web/package.json" ]; then (cd "$here/web" && npm run build --silent); fi
  cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPENDRO_BUILD_TESTS=OFF -DPENDRO_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build_dir" -j "$(nproc)" --target pendro-desktop
fi

# The new tree is laid out beside the old one, then takes its place.
parent=$(dirname "$prefix")
mkdir -p "$parent"
staging=$(mktemp -d "$parent/.pendro-install-XXXXXX")
# CMake's install step reads a backslash in its destination as an escape: it installs through a
# link whose name holds none, and the files land beside the old folder all the same.
door=$(mktemp -d "${TMPDIR:-/tmp}/pendro-install-XXXXXX")
trap 'rm -rf "$staging" "$door"' EXIT
ln -s "$staging" "$door/staging"
cmake --install "$build_dir" --prefix "$door/staging/tree" >/dev/null
[ -x "$staging/tree/bin/pendro-desktop" ] || { echo "install.sh: the build holds no pendro-desktop" >&2; exit 1; }
if [ -e "$prefix" ]; then mv "$prefix" "$staging/old"; fi
mv "$staging/tree" "$prefix"

# The desktop entry names the program by its full path; the AppStream file joins the user's
# metainfo folder (which Debian 12's AppStream tools do not read: the applications menu is what
# shows the program); the icons join the user's hicolor theme. Those two are links into the
# install folder: the updater puts a new folder under the same path, so what the desktop shows of
# the program (its version, its release notes, its icon) follows each update.
mkdir -p "$data_home/applications" "$data_home/metainfo"
program=$prefix/bin/pendro-desktop
while IFS= read -r line || [ -n "$line" ]; do
  case $line in
    Exec=*)
      printf 'Exec=%s\n' "$(desktop_string "$(exec_argument "$program")")"
      printf 'TryExec=%s\n' "$(desktop_string "$program")"
      ;;
    TryExec=*) ;;
    *) printf '%s\n' "$line" ;;
  esac
done <"$prefix/share/applications/$app_id.desktop" >"$data_home/applications/$app_id.desktop"
ln -sfn "$prefix/share/metainfo/$app_id.metainfo.xml" "$data_home/metainfo/$app_id.metainfo.xml"
for icon in "$prefix"/share/icons/hicolor/*/apps/$app_id.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  mkdir -p "$data_home/icons/hicolor/$size/apps"
  ln -sfn "$icon" "$data_home/icons/hicolor/$size/apps/$app_id.png"
done
command -v update-desktop-database >/dev/null && update-desktop-database -q "$data_home/applications" || true
# A cache is only refreshed, never made: GTK trusts one over the folders, and other programs drop
# their icons into the user's theme without refreshing it, so a new cache would hide their icons.
# Forced: a cache written in the same second as the icons copied above looks up to date.
if [ -f "$data_home/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
  gtk-update-icon-cache -q -f -t "$data_home/icons/hicolor" || true
fi

echo "Pendro is installed in $prefix; it shows in the applications menu as Pendro."
