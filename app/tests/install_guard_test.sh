#!/usr/bin/env bash
# scripts/install.sh replaces its install folder whole: it does so only for a folder that is
# Pendro's alone (new, empty, or an earlier install of its own, with or without the list of its
# files, with or without the companion program at bin/pendro, which it carries over), and refuses
# any other before writing anything: a folder holding the user's files, one that is or holds the
# home, data, config or state folders or the database's. What comes into the folder while it is
# being replaced is kept beside it. Its argument errors get a usage line; a folder's name may begin
# with '-'.
# Arguments: the build folder, the repository.
set -uo pipefail
build=$1
repo=$2
. "$(dirname "$0")/support/shell_checks.sh"

# Every script runs as a command typed as written, ./scripts/install.sh as well as bash scripts/install.sh:
# executable on disk, and in the repository, which a fresh clone takes its modes from.
for script in "$repo"/scripts/*.sh; do
  name=scripts/$(basename "$script")
  [ -x "$script" ] || fail "$name is not executable"
  if git -C "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mode=$(git -C "$repo" ls-files -s -- "$name" | cut -d' ' -f1)
    [ -z "$mode" ] || [ "$mode" = 100755 ] || fail "$name is stored with mode $mode"
  fi
done
[ $failures -eq 0 ] && pass "every script in scripts/ is executable, on disk and in the repository"

home=$tmp/home
export HOME=$home XDG_DATA_HOME='' XDG_CONFIG_HOME='' XDG_STATE_HOME='' PENDRO_DB=''
mkdir -p "$home"
install_sh() { bash "$repo/scripts/install.sh" --no-build --build-dir "$build" "$@" >"$tmp/out.log" 2>&1; }
# Every entry under FOLDER but the log, with its size and time, to compare before and after.
contents() { (cd "$1" && find . ! -name out.log -printf '%y %p %s %T@\n' | sort); }

# An earlier install.sh laid out the same tree without its list: a reinstall replaces it, list and all.
default=$home/.local/opt/pendro
install_sh && rm -r "$default/share/pendro" && install_sh \
  && [ -s "$default/share/pendro/installed-files" ] && [ -x "$default/bin/pendro-desktop" ] \
  && pass "a reinstall replaces an install laid out before the list of its files" || fail "reinstall: $(cat "$tmp/out.log")"
[ "$(find "$home/.local/opt" -mindepth 1 -maxdepth 1 | wc -l)" -eq 1 ] && pass "and leaves nothing beside it" \
  || fail "left beside: $(ls -a "$home/.local/opt")"

# refused WHAT PREFIX SAYS: status 2, the message, nothing changed in the home or the folder.
refused() {
  local before status
  before=$(contents "$tmp")
  install_sh --prefix "$2"
  status=$?
  [ $status -eq 2 ] && grep -qF -- "$3" "$tmp/out.log" && [ "$(contents "$tmp")" = "$before" ] \
    && pass "$1 is refused and nothing is touched" || fail "$1: status $status, $(cat "$tmp/out.log")"
}
mkdir -p "$tmp/Work"
printf 'my notes\n' >"$tmp/Work/notes.txt"
refused "a folder holding the user's file" "$tmp/Work" "holds notes.txt, which is not Pendro's"
mkdir -p "$home/.local/share/com.brovi.pendro" "$home/.local/bin"
printf 'time records\n' >"$home/.local/share/com.brovi.pendro/pendro.db"
refused "~/.local, holding the database" "$home/.local" "holds $home/.local/share, where your files"
refused "the home folder" "$home" "holds $home, where your files"
refused "a folder above the home" "$tmp" "holds $home, where your files"
refused "the config folder, even empty" "$home/.config" "holds $home/.config, where"
PENDRO_DB=$tmp/records/2026/pendro.db refused "a folder that would hold \$PENDRO_DB's" "$tmp/records" \
  "holds $tmp/records/2026, where"
cp -a "$default" "$tmp/pendro-plus"
printf 'mine\n' >"$tmp/pendro-plus/bin/my-script"
refused "an install of Pendro holding the user's file" "$tmp/pendro-plus" "holds bin/my-script, which is not Pendro's"
cp -a "$default" "$tmp/pendro-link"
ln -s "$tmp/Work" "$tmp/pendro-link/share/work"
refused "an install of Pendro holding a link" "$tmp/pendro-link" "holds share/work, which is not Pendro's"
cp -a "$default" "$tmp/pendro-list"
printf '../Work/notes.txt\n' >>"$tmp/pendro-list/share/pendro/installed-files"
refused "an install whose list names ../" "$tmp/pendro-list" "holds a list of its files, share/pendro/installed-files, naming ../Work/notes.txt, a path out of it"
ln -s "$default" "$tmp/pendro-linked"
refused "a link to the install" "$tmp/pendro-linked" "is a link"
cp -a "$default" "$tmp/pendro-folder"
mkdir "$tmp/pendro-folder/bin/pendro"
refused "an install of Pendro with a folder at bin/pendro" "$tmp/pendro-folder" "holds bin/pendro, which is not Pendro's"

# shim NAME BODY: a command of that name, first on the PATH of the runs given PATH=$shims:$PATH.
shims=$tmp/shims
mkdir -p "$shims"
shim() { printf '#!/bin/sh\n%s\n' "$2" >"$shims/$1" && chmod +x "$shims/$1"; }
# Everything beside the default install folder but the folder itself: nothing, after any install.
beside() { find "$home/.local/opt" -mindepth 1 -maxdepth 1 ! -path "$default"; }
# The entry at bin/pendro as it stands: inode, type, mode, time and link target.
entry() { stat -c '%i %F %a %Y' "$default/bin/pendro" && readlink "$default/bin/pendro"; }

# The companion program the user brings beside pendro-desktop, a file or a link (even one pointing
# nowhere), goes into the new folder as that very entry.
companion_kept() {  # WHAT
  local before desktop
  before=$(entry) desktop=$(stat -c %i "$default/bin/pendro-desktop")
  install_sh && [ "$(entry)" = "$before" ] && [ "$(stat -c %i "$default/bin/pendro-desktop")" != "$desktop" ] \
    && [ -z "$(beside)" ] && pass "$1 stays, the same entry, across a reinstall" \
    || fail "$1: $(cat "$tmp/out.log"); now $(entry); beside: $(beside)"
}
printf '#!/bin/sh\necho companion\n' >"$default/bin/pendro" && chmod 750 "$default/bin/pendro"
companion_kept "an executable companion at bin/pendro"
rm "$default/bin/pendro" && ln -s ../../companion/pendro "$default/bin/pendro"
companion_kept "a companion link at bin/pendro, pointing nowhere"
# Where the file system refuses a hard link, the companion is copied, a link as a link; where it
# cannot be copied either, the install stops before the swap.
real_ln=$(command -v ln) real_cp=$(command -v cp)
shim ln "case \" \$* \" in *' -P '*) echo 'ln: failed to create hard link: Operation not permitted' >&2; exit 1 ;; esac
exec $real_ln \"\$@\""
PATH=$shims:$PATH install_sh && [ -L "$default/bin/pendro" ] && [ "$(readlink "$default/bin/pendro")" = ../../companion/pendro ] \
  && [ -z "$(beside)" ] && pass "a companion the file system will not hard-link is copied, a link as a link" \
  || fail "no hard link: $(cat "$tmp/out.log"); now $(entry)"
shim cp "case \" \$* \" in *' -a '*) echo 'cp: cannot create symbolic link: Disk quota exceeded' >&2; exit 1 ;; esac
exec $real_cp \"\$@\""
before=$(contents "$default")
PATH=$shims:$PATH install_sh
status=$?
[ $status -eq 1 ] && grep -qxF "install.sh: $default/bin/pendro, the companion program, could not be carried into the new install, so $default is not replaced: the earlier install stays" "$tmp/out.log" \
  && [ "$(contents "$default")" = "$before" ] && [ -z "$(beside)" ] && pass "a companion that cannot be carried stops the install, the earlier one untouched" \
  || fail "companion not carried: status $status, $(cat "$tmp/out.log")"
rm "$shims/ln" "$shims/cp" "$default/bin/pendro"

# Files that come into the folder between its last check and the swap are not Pendro's: they are
# kept beside it, under its name cut (at a character's start) so that the whole name fits in the
# file system's 255 bytes, and a number after it when that name is taken. A copy of install.sh runs
# $LATE_STEP just before the swap, by default dropping late.txt there; the clock reads 2026-01-01
# 00:00:00.
late=$tmp/late/scripts/install.sh
mkdir -p "${late%/*}"
sed '/mv -T.*"\$prefix" "\$staging\/old"/i eval "$LATE_STEP"' "$repo/scripts/install.sh" >"$late"
grep -q LATE_STEP "$late" || fail "the swap was not found in install.sh"
export LATE_STEP='printf "late\n" >"$prefix/late.txt"'
shim date 'echo 20260101-000000'
late_install_sh() { PATH=$shims:$PATH bash "$late" --no-build --build-dir "$build" "$@" >"$tmp/out.log" 2>&1; }
p234=$(printf 'p%.0s' {1..234}) kanji77=$(printf '漢%.0s' {1..77})
long=$tmp/long
while IFS='|' read -r what name taken kept; do
  rm -rf "$long" && mkdir -p "$long"
  install_sh --prefix "$long/$name" || fail "$what: first install: $(cat "$tmp/out.log")"
  if [ -n "$taken" ]; then mkdir "$long/$taken" && printf 'theirs\n' >"$long/$taken/theirs.txt"; fi
  late_install_sh --prefix "$long/$name"
  status=$?
  [ $status -eq 0 ] && grep -qxF "install.sh: files that came into $long/$name while it was being replaced, and are not Pendro's, are kept in $long/$kept" "$tmp/out.log" \
    && [ "$(cat "$long/$kept/late.txt")" = late ] && [ "$(ls -A "$long/$kept")" = late.txt ] \
    && [ "$(cd "$long" && ls -A | LC_ALL=C sort)" = "$(printf '%s\n' "$name" "$kept" $taken | LC_ALL=C sort)" ] \
    && { [ -z "$taken" ] || [ "$(cat "$long/$taken/theirs.txt")" = theirs ]; } && [ -x "$long/$name/bin/pendro-desktop" ] \
    && pass "$what: the late file is kept in a folder whose name fits" || fail "$what: status $status, $(cat "$tmp/out.log"); beside: $(ls -A "$long")"
done <<EOF
a 240-byte folder name|${p234}pppppp||${p234}.kept-20260101-000000
a 240-byte folder name whose kept name is taken|${p234}pppppp|${p234}.kept-20260101-000000|${p234%pp}.kept-20260101-000000-1
a name cut inside a three-byte letter|p${kanji77}漢漢漢||p${kanji77}.kept-20260101-000000
a short name|pendro||pendro.kept-20260101-000000
EOF
# Where they cannot be moved, they stay where they are, and the install says where and fails.
real_mv=$(command -v mv)
shim mv "case \"\$*\" in *.kept-*) echo 'mv: cannot move: Permission denied' >&2; exit 1 ;; esac
exec $real_mv \"\$@\""
rm -rf "$long" && mkdir -p "$long" && install_sh --prefix "$long/pendro"
late_install_sh --prefix "$long/pendro"
status=$?
left=$(sed -n 's/^install\.sh: files that came into .*, could not be moved beside it: they are left in \(.*\)\. Pendro is installed in .* all the same\.$/\1/p' "$tmp/out.log")
[ $status -eq 1 ] && [ "${left%/.pendro-install-*/old}" = "$long" ] && [ "$(cat "$left/late.txt")" = late ] \
  && grep -qF "Pendro is installed in $long/pendro all the same." "$tmp/out.log" && [ -x "$long/pendro/bin/pendro-desktop" ] \
  && pass "late files that cannot be moved are left where the install says, and it fails" \
  || fail "late files not moved: status $status, $(cat "$tmp/out.log"); beside: $(ls -A "$long")"
rm "$shims/mv"
# A companion put in place of the one carried over is the user's too: it is kept, not removed with
# the old folder.
printf 'older\n' >"$default/bin/pendro"
LATE_STEP='rm "$prefix/bin/pendro" && printf "newer\n" >"$prefix/bin/pendro"' late_install_sh
status=$?
[ $status -eq 0 ] && grep -qxF "install.sh: files that came into $default while it was being replaced, and are not Pendro's, are kept in $default.kept-20260101-000000" "$tmp/out.log" \
  && [ "$(cat "$default.kept-20260101-000000/bin/pendro")" = newer ] && [ "$(cat "$default/bin/pendro")" = older ] \
  && pass "a companion replaced during the swap is kept beside the folder, the carried one in it" \
  || fail "companion replaced during the swap: status $status, $(cat "$tmp/out.log")"

# A listed folder swapped for a link just before the swap, to a folder outside holding files with
# Pendro's names: the old folder's removal follows no link on its way, so those files stay, and the
# link is kept beside the install folder with what else is not Pendro's.
rm -rf "$default.kept-20260101-000000"
export OUTSIDE=$tmp/outside-licenses
LATE_STEP='mv "$prefix/share/licenses" "$OUTSIDE" && ln -s "$OUTSIDE" "$prefix/share/licenses"' late_install_sh
status=$?
theirs=$(cd "$OUTSIDE" 2>/dev/null && find . -type f | sort)
[ $status -eq 0 ] && [ -n "$theirs" ] && [ "$theirs" = "$(cd "$default/share/licenses" && find . -type f | sort)" ] \
  && [ -L "$default.kept-20260101-000000/share/licenses" ] && [ -x "$default/bin/pendro-desktop" ] \
  && pass "a listed folder swapped for a link leads the old folder's removal nowhere" \
  || fail "linked folder: status $status, $(cat "$tmp/out.log"); outside: $theirs"

# A folder name beginning with '-' is a folder's like any other, relative to the current folder.
cwd=$tmp/cwd
mkdir -p "$cwd" && ln -s "$build" "$cwd/-build"
(cd "$cwd" && HOME=$home bash "$repo/scripts/install.sh" --no-build --build-dir -build --prefix -pendro) >"$tmp/out.log" 2>&1 \
  && [ -x "$cwd/-pendro/bin/pendro-desktop" ] && grep -qF "Pendro is installed in $cwd/-pendro;" "$tmp/out.log" \
  && [ "$(ls -A "$cwd" | sort)" = "$(printf '%s\n' -build -pendro)" ] \
  && pass "--prefix -pendro --build-dir -build install into ./-pendro from ./-build" || fail "-pendro: $(cat "$tmp/out.log"); $(ls -A "$cwd")"

# Argument errors and a build folder that holds no build: nothing is written, in the home or the
# current folder.
fresh=$tmp/fresh
mkdir -p "$tmp/usage-cwd"
check_usage() {  # WHAT STATUS SAYS ARGUMENTS...
  local what=$1 expected=$2 says=$3 status
  shift 3
  (cd "$tmp/usage-cwd" && HOME=$fresh bash "$repo/scripts/install.sh" "$@") >"$tmp/out.log" 2>&1
  status=$?
  [ $status -eq "$expected" ] && grep -qF -- "$says" "$tmp/out.log" && [ ! -e "$fresh" ] && [ -z "$(ls -A "$tmp/usage-cwd")" ] \
    && pass "$what: status $status, \"$says\"" || fail "$what: status $status, $(cat "$tmp/out.log")"
}
check_usage "--prefix with no value" 2 "install.sh: --prefix needs a folder" --no-build --prefix
check_usage "--prefix followed by an option" 2 "install.sh: --prefix needs a folder; --no-build is an option of install.sh (a folder of that name is written ./--no-build)" \
  --prefix --no-build
check_usage "--build-dir followed by an option" 2 "install.sh: --build-dir needs a folder; --prefix is an option of install.sh" \
  --no-build --build-dir --prefix "$tmp/elsewhere"
check_usage "--prefix followed by -h" 2 "install.sh: --prefix needs a folder; -h is an option" --prefix -h
check_usage "an empty --prefix" 2 "install.sh: --prefix needs a folder, not an empty name" --prefix ""
check_usage "--help" 0 "usage: bash scripts/install.sh [--prefix DIR]" --help
check_usage "an unknown argument" 2 "usage: bash scripts/install.sh" --frobnicate
mkdir -p "$tmp/empty-build"
check_usage "--no-build before any build" 1 "install.sh: $tmp/empty-build holds no build of Pendro" \
  --no-build --build-dir "$tmp/empty-build"

# The page's ways out to a reinstall, followed as they are written: the command the text gives, run
# from the source folder with FOLDER a new or an empty folder, is taken where the install it tells
# of was refused: the default folder holding another program's lib/, a home folder whose path holds
# '%' or is not UTF-8 (the build step left out, the build being there).
texts=$repo/web/src/app/i18n
for key in "'updates.refused.update_folder_not_own'" "'updates.refused.move_out'" '"error.autostart_unlaunchable"'; do
  said=$(grep -hF "$key" "$texts/texts.tabs.ts" "$texts/texts.en.ts" | grep -o 'bash scripts/install.sh --prefix FOLDER' | sort -u)
  [ "$said" = 'bash scripts/install.sh --prefix FOLDER' ] && pass "$key gives install.sh's command with --prefix FOLDER" \
    || fail "$key gives no install.sh command with --prefix FOLDER: $(grep -hF "$key" "$texts/texts.tabs.ts" "$texts/texts.en.ts")"
done
read -r -a told <<<'bash scripts/install.sh --prefix FOLDER'
follow() {  # WHAT HOME FOLDER: the told command with FOLDER, from the source folder, in that home
  (cd "$repo" && HOME=$2 "${told[@]/#FOLDER/$3}" --no-build --build-dir "$build") >"$tmp/out.log" 2>&1 \
    && [ -x "$3/bin/pendro-desktop" ] && grep -qF "Pendro is installed in $3;" "$tmp/out.log" \
    && pass "$1: the reinstall as told is taken" || fail "$1: $(cat "$tmp/out.log")"
}
taken=$tmp/taken-home
mkdir -p "$taken/.local/opt/pendro/lib"
printf 'theirs\n' >"$taken/.local/opt/pendro/lib/libother.so"
(cd "$repo" && HOME=$taken bash scripts/install.sh --no-build --build-dir "$build") >"$tmp/out.log" 2>&1 \
  && fail "the default folder holding another program's lib/ was taken" || pass "the default folder holding another program's lib/ is refused"
follow "install folder holding another program's lib/, a new folder" "$taken" "$tmp/own/pendro"
mkdir -p "$tmp/own-empty"
follow "install folder holding another program's lib/, an empty folder" "$taken" "$tmp/own-empty"
[ "$(cat "$taken/.local/opt/pendro/lib/libother.so")" = theirs ] && pass "and the other program's file stays" || fail "the other program's file changed"
percent=$tmp/ho%me
mkdir -p "$percent"
(cd "$repo" && HOME=$percent bash scripts/install.sh --no-build --build-dir "$build") >"$tmp/out.log" 2>&1 \
  && fail "a default folder under a home holding '%' was taken" || pass "a default folder under a home holding '%' is refused"
follow "a home folder holding '%', a folder outside it" "$percent" "$tmp/apps/pendro"
latin1=$tmp/$'caf\xe9'
mkdir -p "$latin1"
follow "a home folder that is not UTF-8, a folder outside it" "$latin1" "$tmp/apps/pendro-2"

finish install_guard_test
