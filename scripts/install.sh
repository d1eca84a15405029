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
# The install folder is replaced whole, now and by each update: it must be Pendro's alone. A folder
# that holds anything else (the user's files, another program's) is refused, as is one that is or
# holds the home folder or the XDG data, config and state folders, before anything is written.
# bin/pendro, the companion program the user brings beside pendro-desktop, is no one else's: a
# reinstall carries it into the new folder unchanged.
set -euo pipefail
here=$(cd -- "$(dirname -- "$0")/.." && pwd)
prefix=$HOME/.local/opt/pendro
build_dir=$here/build-release
build=1
usage() { echo "usage: bash scripts/install.sh [--prefix DIR] [--build-dir DIR] [--no-build]"; }
usage_error() {
  echo "install.sh: $1" >&2
  usage >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case $1 in
    --prefix | --build-dir)
      [ $# -ge 2 ] || usage_error "$1 needs a folder"
      [ -n "$2" ] || usage_error "$1 needs a folder, not an empty name"
      # Any other name beginning with '-' is a folder's: install.sh's own options are what a
      # forgotten value leaves in its place.
      case $2 in
        --prefix | --build-dir | --no-build | -h | --help)
          usage_error "$1 needs a folder; $2 is an option of install.sh (a folder of that name is written ./$2)" ;;
      esac
      if [ "$1" = --prefix ]; then prefix=$2; else build_dir=$2; fi
      shift 2
      ;;
    --no-build) build=0; shift ;;
    -h | --help)
      usage
      echo "  --prefix DIR     the install folder, Pendro's alone (default ~/.local/opt/pendro)"
      echo "  --build-dir DIR  the Release build folder (default build-release)"
      echo "  --no-build       install what the build folder already holds"
      exit 0
      ;;
    *) usage_error "unknown argument $1" ;;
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

# Absolute: the desktop entry and the links below name the folder from anywhere. A build folder
# whose name begins with '-' would reach cmake as an option.
prefix=$(realpath -ms -- "$prefix")
case $build_dir in -*) build_dir=./$build_dir ;; esac
# The menu entry names the program with '%' written '%%', as the entry's format asks, but GLib's
# menus look for the program under the name still written so and drop the entry: nothing would
# launch it.
case $prefix in
  *%*) echo "install.sh: the install folder's path holds '%', with which the applications menu cannot start Pendro; choose another folder with --prefix" >&2; exit 2 ;;
esac
if [ "$build" = 0 ] && { [ ! -f "$build_dir/cmake_install.cmake" ] || [ ! -x "$build_dir/bin/pendro-desktop" ]; }; then
  echo "install.sh: $build_dir holds no build of Pendro; run install.sh without --no-build to build it, or name a build folder with --build-dir" >&2
  exit 1
fi
app_id=com.brovi.pendro
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
case $data_home in -*) data_home=./$data_home ;; esac

# The files an install of Pendro lays out, listed in the tree by its install step; a tree an
# earlier install.sh laid out has no list, and holds these.
list_name=share/pendro/installed-files
earlier_files=(bin/pendro-desktop "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
  "share/icons/hicolor/32x32/apps/$app_id.png" "share/icons/hicolor/128x128/apps/$app_id.png"
  "share/icons/hicolor/256x256/apps/$app_id.png" share/licenses/pendro/README share/licenses/pendro/feather-MIT.txt
  share/licenses/pendro/figtree-OFL-1.1.txt share/licenses/pendro/jetbrains-mono-OFL-1.1.txt
  share/licenses/pendro/lucide-ISC.txt)
# The companion program, where the Integrations tab looks for it: the user's own, never listed.
companion=bin/pendro
# is_companion PATH: PATH is a file or a link (whatever it points to), as the companion may be.
is_companion() { [ -L "$1" ] || [ -f "$1" ]; }
# no_link_on_way ROOT PATH: ROOT and every folder on PATH's way inside it are real folders, none a
# link: what is reached by Pendro's list is never another folder's, wherever a link would lead.
no_link_on_way() {
  local at=$1 rest=$2
  [ -d "$at" ] && [ ! -L "$at" ] || return 1
  while [[ $rest == */* ]]; do
    at=$at/${rest%%/*}
    rest=${rest#*/}
    [ -d "$at" ] && [ ! -L "$at" ] || return 1
  done
}
# listed_file ROOT PATH: PATH is a regular file in ROOT, reached without following a link.
listed_file() { no_link_on_way "$1" "$2" && [ -f "$1/$2" ] && [ ! -L "$1/$2" ]; }
# read_tree ROOT: fills tree_files and tree_folders with what ROOT's list names (or, without a
# list, what an earlier install laid out), and the folders that lead to them; fails, with why in
# tree_untrusted, when the list cannot be trusted.
declare -A tree_files=() tree_folders=()
tree_untrusted=""
read_tree() {
  local root=$1 line path
  tree_files=() tree_folders=() tree_untrusted=""
  if listed_file "$root" "$list_name"; then
    tree_files[$list_name]=1
    while IFS= read -r line || [ -n "$line" ]; do
      [ -n "$line" ] || continue
      case /$line/ in
        */../* | */./* | *//*) tree_untrusted="a list of its files, $list_name, naming $line, a path out of it"; return 1 ;;
      esac
      tree_files[$line]=1
    done <"$root/$list_name"
  elif listed_file "$root" bin/pendro-desktop; then
    for path in "${earlier_files[@]}"; do tree_files[$path]=1; done
  fi
  for path in "${!tree_files[@]}"; do
    while [[ $path == */* ]]; do
      path=${path%/*}
      tree_folders[$path]=1
    done
  done
  if is_companion "$root/$companion"; then tree_folders[${companion%/*}]=1; fi
}
# foreign_in_tree ROOT: tells of the first thing in ROOT that is not Pendro's (a file or folder its
# list does not name, a link, a list naming a path out of the tree), or prints nothing.
foreign_in_tree() {
  local root=$1 entry path
  read_tree "$root" || { printf '%s' "$tree_untrusted"; return; }
  find "$root" -mindepth 1 -printf '' 2>/dev/null || { printf '%s' "folders that cannot be read"; return; }
  while IFS= read -r -d '' entry; do
    path=${entry#? }
    case $entry in
      'd '*) [ -n "${tree_folders[$path]+x}" ] ;;
      'f '*) [ -n "${tree_files[$path]+x}" ] || [ "$path" = "$companion" ] ;;
      'l '*) [ "$path" = "$companion" ] ;;
      *) false ;;
    esac || { printf '%s' "$path, which is not Pendro's"; return; }
  done < <(find "$root" -mindepth 1 -printf '%y %P\0')
}
# twins OLD NEW: NEW is OLD itself (a hard link of it) or a copy of it, link for link.
twins() {
  [ "$(stat -c %d:%i -- "$1")" = "$(stat -c %d:%i -- "$2")" ] && return 0
  if [ -L "$1" ]; then
    [ -L "$2" ] && [ "$(readlink -- "$1"; echo .)" = "$(readlink -- "$2"; echo .)" ]
  else
    [ -f "$1" ] && [ ! -L "$2" ] && [ -f "$2" ] && cmp -s -- "$1" "$2"
  fi
}
# remove_tree ROOT NEW: removes the files ROOT's list names (the list last), and its companion
# where NEW holds its twin, then the folders that led to them and ROOT once empty: whatever came
# into ROOT after it was checked stays. No link is followed on any path's way: a listed folder
# swapped for a link leads nowhere. Fails when ROOT is still there.
remove_tree() {
  local root=$1 new=$2 path
  read_tree "$root" || return 1
  for path in "${!tree_files[@]}"; do
    if [ "$path" != "$list_name" ] && listed_file "$root" "$path"; then rm -f -- "$root/$path"; fi
  done
  # A companion put in its place after it was carried over has no twin in the new tree: it stays.
  if no_link_on_way "$root" "$companion" && is_companion "$root/$companion" && is_companion "$new/$companion" \
    && twins "$root/$companion" "$new/$companion"; then
    rm -f -- "$root/$companion"
  fi
  if listed_file "$root" "$list_name"; then rm -f -- "$root/$list_name"; fi
  # Deepest first: a folder still holding something stays.
  while IFS= read -r path; do
    if no_link_on_way "$root" "$path" && [ -d "$root/$path" ] && [ ! -L "$root/$path" ]; then
      rmdir -- "$root/$path" 2>/dev/null || true
    fi
  done < <(for path in "${!tree_folders[@]}"; do printf '%s\n' "$path"; done | awk -F/ '{ print NF "\t" $0 }' | sort -rn | cut -f2-)
  rmdir -- "$root" 2>/dev/null
}
# under PATH FOLDER: PATH is FOLDER or lies inside it.
under() { [ "$1" = "$2" ] || [ "$2" = / ] || [[ $1 == "$2"/* ]]; }
# The install folder is replaced whole: refused unless nothing of anyone else's goes with it.
check_prefix() {
  local folder foreign
  for folder in "$HOME" "$data_home" "${XDG_CONFIG_HOME:-$HOME/.config}" "${XDG_STATE_HOME:-$HOME/.local/state}" \
    ${PENDRO_DB:+"$(dirname -- "$PENDRO_DB")"}; do
    [ -n "$folder" ] || continue
    if under "$(realpath -ms -- "$folder")" "$prefix" || under "$(realpath -m -- "$folder")" "$(realpath -m -- "$prefix")"; then
      echo "install.sh: $prefix holds $folder, where your files or your programs' data live; Pendro replaces its install folder whole, so choose a folder of its own with --prefix (by default ~/.local/opt/pendro)" >&2
      exit 2
    fi
  done
  if [ -L "$prefix" ]; then
    echo "install.sh: $prefix is a link; name a folder of Pendro's own with --prefix" >&2
    exit 2
  elif [ -e "$prefix" ] && [ ! -d "$prefix" ]; then
    echo "install.sh: $prefix is not a folder; choose another with --prefix" >&2
    exit 2
  elif [ -d "$prefix" ]; then
    foreign=$(foreign_in_tree "$prefix")
    if [ -n "$foreign" ]; then
      echo "install.sh: $prefix holds $foreign; Pendro replaces its install folder whole, so it installs only into a new or empty folder or over an earlier install of its own: choose another folder with --prefix (by default ~/.local/opt/pendro)" >&2
      exit 2
    fi
  fi
}
check_prefix

if [ "$build" = 1 ] && [ "$(id -u)" = 0 ]; then bash "$here/scripts/install-deps.sh"; fi
# A desktop entry is UTF-8 text: the menus drop one that holds other bytes, Exec and all. Python's
# strict decoder refuses what GLib refuses (overlong forms, surrogates, code points past U+10FFFF,
# the old five- and six-byte forms), some of which iconv lets through. Checked once the
# dependencies, python3 among them, are there.
utf8=0
printf '%s' "$prefix" | python3 -I -c 'import sys; sys.stdin.buffer.read().decode("utf-8", "strict")' 2>/dev/null || utf8=$?
case $utf8 in
  0) ;;
  1) echo "install.sh: the install folder's path is not valid UTF-8, which the applications menu cannot read; choose another folder with --prefix" >&2; exit 2 ;;
  *) echo "install.sh: python3 is needed to check the install folder's path (scripts/install-deps.sh)" >&2; exit 1 ;;
esac

if [ "$build" = 1 ]; then
  if [ -f "$here/web/package.json" ]; then (cd "$here/web" && npm run build --silent); fi
  cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPENDRO_BUILD_TESTS=OFF -DPENDRO_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build_dir" -j "$(nproc)" --target pendro-desktop
fi

# The new tree is laid out beside the old one, then takes its place. The folders made for it go
# again if the install fails.
parent=$(dirname -- "$prefix")
made=
folder=$parent
while [ ! -e "$folder" ]; do
  made=$folder
  folder=$(dirname -- "$folder")
done
# cut_to TEXT BYTES: TEXT's first BYTES bytes at most, cut where a UTF-8 character begins.
cut_to() {
  local LC_ALL=C
  local text=$1 bytes=$2
  [ "$bytes" -ge 0 ] || bytes=0
  if [ "${#text}" -gt "$bytes" ]; then
    while [ "$bytes" -gt 0 ] && [[ ${text:bytes:1} == [$'\x80'-$'\xbf'] ]]; do bytes=$((bytes - 1)); done
    text=${text:0:bytes}
  fi
  printf '%s' "$text"
}
# keep_rest: what is left of the old tree goes beside the install folder, under the folder's name
# cut short enough for the file system to take it whole; where it cannot go, it stays where it is.
keep_rest() {
  local name=${prefix##*/} stamp max tail kept n=0
  stamp=.kept-$(date +%Y%m%d-%H%M%S)
  max=$(getconf NAME_MAX "$parent" 2>/dev/null) || max=''
  [[ $max =~ ^[0-9]+$ ]] || max=255
  while [ $n -lt 100 ]; do
    tail=$stamp
    [ $n -eq 0 ] || tail=$stamp-$n
    kept=${parent%/}/$(cut_to "$name" $((max - ${#tail})))$tail
    if [ ! -e "$kept" ] && [ ! -L "$kept" ]; then
      # -n: a folder of that name made meanwhile is someone's, never replaced.
      mv -n -T -- "$staging/old" "$kept" || [ -e "$kept" ] || [ -L "$kept" ] || break
      if [ ! -e "$staging/old" ]; then
        echo "install.sh: files that came into $prefix while it was being replaced, and are not Pendro's, are kept in $kept" >&2
        return 0
      fi
    fi
    n=$((n + 1))
  done
  echo "install.sh: files that came into $prefix while it was being replaced, and are not Pendro's, could not be moved beside it: they are left in $staging/old. Pendro is installed in $prefix all the same." >&2
  return 1
}
staging='' door='' swapped=0
cleanup() {
  local status=$? folder=$parent
  rm -rf -- "$door"
  if [ -n "$staging" ]; then
    # The new tree, while it is still here, is this run's own; the old one goes by its list, once
    # the new one has taken its place.
    rm -rf -- "$staging/tree"
    if [ "$swapped" = 1 ] && [ -e "$staging/old" ] && ! remove_tree "$staging/old" "$prefix"; then
      keep_rest || status=1
    fi
    rmdir -- "$staging" 2>/dev/null || true
  fi
  if [ $status -ne 0 ] && [ -n "$made" ]; then
    while rmdir -- "$folder" 2>/dev/null && [ "$folder" != "$made" ]; do folder=$(dirname -- "$folder"); done
  fi
  exit $status
}
trap cleanup EXIT
mkdir -p -- "$parent"
staging=$(mktemp -d -- "$parent/.pendro-install-XXXXXX")
# CMake's install step reads a backslash in its destination as an escape: it installs through a
# link whose name holds none, and the files land beside the old folder all the same.
door=$(mktemp -d -- "${TMPDIR:-/tmp}/pendro-install-XXXXXX")
ln -s -- "$staging" "$door/staging"
cmake --install "$build_dir" --prefix "$door/staging/tree" >/dev/null
[ -x "$staging/tree/bin/pendro-desktop" ] || { echo "install.sh: the build holds no pendro-desktop" >&2; exit 1; }
# Checked again at the last moment: the build left time to put something in the folder.
check_prefix
# The companion goes into the new tree as the very same entry, a hard link of it (a link stays that
# link), or a copy of it where the file system refuses one.
if is_companion "$prefix/$companion"; then
  rm -rf -- "${staging:?}/tree/$companion"
  if ! ln -P -- "$prefix/$companion" "$staging/tree/$companion" 2>/dev/null \
    && ! cp -a -- "$prefix/$companion" "$staging/tree/$companion"; then
    echo "install.sh: $prefix/$companion, the companion program, could not be carried into the new install, so $prefix is not replaced: the earlier install stays" >&2
    exit 1
  fi
fi
if [ -e "$prefix" ]; then mv -T -- "$prefix" "$staging/old"; fi
if ! mv -T -- "$staging/tree" "$prefix"; then
  if [ -e "$staging/old" ] && ! mv -T -- "$staging/old" "$prefix"; then
    echo "install.sh: $prefix could not be replaced, nor the earlier install put back: it is in $staging/old" >&2
    exit 1
  fi
  echo "install.sh: $prefix could not be replaced; the earlier install stays" >&2
  exit 1
fi
swapped=1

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
