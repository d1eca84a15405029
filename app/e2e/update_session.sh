#!/usr/bin/env bash
# The updater's end-to-end steps, inside the D-Bus session that update_run.sh opened.
# Arguments: the repository, the build folder.
set -uo pipefail
repo=$1
build=$2
. "$(dirname "$0")/support.sh"

# --- The installed copy and the next release ---------------------------------------------------
current=$(sed -n 's/.*return "\(.*\)";.*/\1/p' "$build/app/app_version.cpp")
next=$(sed -n 's/.*return "\(.*\)";.*/\1/p' "$build/app/app_version_next.cpp")
metainfo=share/metainfo/com.brovi.pendro.metainfo.xml
retag() {  # retag DIR PROGRAM VERSION: the install tree in DIR runs PROGRAM and names VERSION
  cp "$build/bin/$2" "$1/bin/pendro-desktop"
  sed -i "s/<release version=\"[^\"]*\"/<release version=\"$3\"/" "$1/$metainfo"
}
# The installed copy as a user has it, with the desktop's files in $XDG_DATA_HOME.
bash "$repo/scripts/install.sh" --no-build --build-dir "$build" --prefix "$tmp/opt/pendro" >"$tmp/install.log" 2>&1 \
  && retag "$tmp/opt/pendro" pendro-e2e "$current" \
  && cmake --install "$build" --prefix "$tmp/next" >/dev/null && retag "$tmp/next" pendro-e2e-next "$next" \
  && pass "install trees for $current and $next" || { fail "install: $(cat "$tmp/install.log")"; exit 1; }
desktop_metainfo=$XDG_DATA_HOME/metainfo/com.brovi.pendro.metainfo.xml
grep -q "<release version=\"$current\"" "$desktop_metainfo" && pass "the desktop's AppStream file names $current" \
  || fail "the desktop's AppStream file reads: $(grep -o '<release [^>]*>' "$desktop_metainfo")"

# A key as a maintainer makes it, with a password; the release reads the password from a file.
mkdir -p "$tmp/keys" "$tmp/feed"
printf 'release password\n' >"$tmp/keys/password"
printf 'release password\nrelease password\n' | minisign -G -p "$tmp/keys/test.pub" -s "$tmp/keys/test.key" >/dev/null 2>&1 \
  || { fail "minisign -G"; exit 1; }
pubkey=$(base64 -w 0 "$tmp/keys/test.pub")
if bash "$repo/scripts/release.sh" --key "$tmp/keys/test.key" --password-file "$tmp/keys/password" \
     --out "$tmp/feed/pendro" --tree "$tmp/next" </dev/null >"$tmp/release.log" 2>&1; then
  pass "release.sh made $(ls "$tmp/feed/pendro" | tr '\n' ' ')"
else
  fail "release.sh: $(cat "$tmp/release.log")"; exit 1
fi
bundle=$(ls "$tmp"/feed/pendro/pendro-*.tar.gz)
minisign -V -H -q -p "$tmp/keys/test.pub" -m "$bundle" && pass "minisign accepts the bundle's prehashed signature" \
  || fail "minisign refuses the bundle's signature"

python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$tmp/feed" >"$tmp/http.log" 2>&1 &
pids+=($!)
wait_for 10 grep -q 'port [0-9]' "$tmp/http.log" || { fail "no loopback server"; exit 1; }
port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$tmp/http.log" | head -n1)

# start_copy EXE LOG: starts the program at EXE against the loopback feed, its output in LOG and
# its process id in $started.
start_copy() {
  PENDRO_UPDATE_URL=http://127.0.0.1:$port/pendro/latest.json PENDRO_UPDATE_PUBKEY=$pubkey "$1" >"$2" 2>&1 &
  started=$!
  pids+=($started)
}

# --- Display and tray host ---------------------------------------------------------------------
start_display
start_tray_host

# --- Another program's files in the install folder: the update is declined --------------------
# As `cmake --install --prefix ~/.local` leaves it: the folder is not Pendro's alone, and replacing
# it whole would delete the other program's files.
mkdir -p "$tmp/opt/pendro/share/other-app"
printf 'their data\n' >"$tmp/opt/pendro/share/other-app/data.db"
printf '#!/bin/sh\n' >"$tmp/opt/pendro/bin/other-tool"
before=$(cd "$tmp/opt" && find . -printf '%y %p %s %T@\n' | sort)
log=$tmp/declined.log
start_copy "$tmp/opt/pendro/bin/pendro-desktop" "$log"
declined_pid=$started
declined="Pendro ne peut pas se mettre à jour lui-même : son dossier d'installation, $tmp/opt/pendro, ne lui appartient pas en entier"
wait_for 60 page_said "update-install-failed" && grep -qF "$declined" "$log" \
  && pass "an install folder holding another program's files is declined, with its reason" \
  || fail "not declined: $(grep -o 'update-install.*' "$log" | head -n1)"
# Known at the check, with a code and what the page needs to say it in the user's language: two
# items that are not Pendro's, another program's install, which no moving out would put right.
declared=$(grep -o 'PENDRO-E2E update-declined .*' "$log" | head -n1)
for field in '"code":"update_folder_not_own"' "\"folder\":\"$tmp/opt/pendro\"" '"found":"not_listed"' '"count":2' \
  '"movable":false' '"path":"bin/other-tool"'; do
  grep -qF -- "$field" <<<"$declared" || declared_missing="$declared_missing $field"
done
[ -z "${declared_missing:-}" ] && grep -qF "Quittez Pendro, réinstallez-le depuis son dossier source avec bash scripts/install.sh --prefix DOSSIER" <<<"$declared" \
  && grep -o 'PENDRO-E2E update-install-failed .*' "$log" | grep -qF "\"code\":\"update_folder_not_own\"" \
  && pass "the check tells the refusal with its code, every item counted and the reinstall named, and so does the install" \
  || fail "no coded refusal (missing${declared_missing:-}): $declared"
[ "$(cd "$tmp/opt" && find . -printf '%y %p %s %T@\n' | sort)" = "$before" ] \
  && pass "nothing in or beside the install folder is touched" || fail "the install folder changed"
kill "$declined_pid" 2>/dev/null
wait "$declined_pid" 2>/dev/null
# The user moves the other program's files away; the log starts again for the run below.
rm -r "$tmp/opt/pendro/share/other-app" "$tmp/opt/pendro/bin/other-tool"

# The companion program the user brought, at its place beside Pendro: every update keeps it.
printf '#!/bin/sh\necho companion\n' >"$tmp/opt/pendro/bin/pendro"
chmod 750 "$tmp/opt/pendro/bin/pendro"
companion_before=$(stat -c '%i %a %Y %s' "$tmp/opt/pendro/bin/pendro")

# --- A copy started from inside an update's staging folder --------------------------------------
# As a swap that could not put the old folder back leaves it: the install folder is gone, the only
# copy lies in the staging folder, marked with the install folder's name, beside the new tree the
# update unpacked, which holds the companion it carried. It installs nothing there, says so with the
# way back, and that way, typed as the log gives it, puts it back; the next start tidies the rest.
staging=$tmp/opt/.pendro-update-E2e4bc
mkdir "$staging" && printf '%s' "$(realpath "$tmp/opt/pendro")" >"$staging/KEPT" && : >"$staging/.lock" \
  && cp -a "$tmp/next" "$staging/tree" && ln "$tmp/opt/pendro/bin/pendro" "$staging/tree/bin/pendro" \
  && mv -T "$tmp/opt/pendro" "$staging/old" || fail "the staging folder could not be laid out"
before=$(cd "$tmp/opt" && find . -printf '%y %p %s %T@\n' | sort)
log=$tmp/staged.log
start_copy "$staging/old/bin/pendro-desktop" "$log"
staged_pid=$started
wait_for 60 page_said "update-install-failed" \
  && grep -o 'PENDRO-E2E update-declined .*' "$log" | grep -qF '"code":"update_in_staging"' \
  && grep -o 'PENDRO-E2E update-install-failed .*' "$log" | grep -qF '"code":"update_in_staging"' \
  && pass "a copy in a staging folder is offered no install, and installs nothing when asked" \
  || fail "a copy in a staging folder: $(grep -o 'update-.*' "$log" | head -n3)"
kill "$staged_pid" 2>/dev/null
wait "$staged_pid" 2>/dev/null
[ "$(cd "$tmp/opt" && find . -printf '%y %p %s %T@\n' | sort)" = "$before" ] \
  && pass "nothing in or beside the staging folder is touched" || fail "the staging folder changed"
updater_log=$XDG_STATE_HOME/com.brovi.pendro/updater.log
told=$(grep -o "Pendro tourne depuis $staging/old, .*" "$updater_log" | head -n1)
way_back=${told##*Remettez-la à sa place : }
if [ -n "$told" ] && [ "$way_back" != "$told" ] && (cd / && eval "$way_back") && [ -x "$tmp/opt/pendro/bin/pendro-desktop" ]; then
  pass "the log names the copy, and its way back ($way_back) puts it back"
else
  fail "the way back: $(cat "$updater_log" 2>&1)"
  mv -T "$staging/old" "$tmp/opt/pendro" 2>/dev/null
fi
# The staging folder stays for the next start to tidy: the exact log below tells of nothing kept.
rm -f "$XDG_STATE_HOME/com.brovi.pendro/updater.log"

# --- Check, install, restart -------------------------------------------------------------------
log=$tmp/pendro.log
start_copy "$tmp/opt/pendro/bin/pendro-desktop" "$log"
pid=$started

wait_for 40 page_said "version $current" && pass "the installed program runs $current" || fail "no version $current"
wait_for 20 page_said "update-offered $next" && pass "the feed offers $next" \
  || fail "no offer: $(grep -o 'update-.*' "$log" | head -n3)"
wait_for 30 page_said "update-installed" && pass "download and install resolved" \
  || fail "install: $(grep -o 'update-install-failed.*' "$log" | head -n1)"
size=$(stat -c %s "$bundle")
page_said "update-event Started {\"contentLength\":$size}" && pass "Started announces $size bytes" || fail "no Started message"
page_said "update-event Progress" && page_said "update-event Finished" && pass "Progress and Finished reached the page" \
  || fail "no Progress or Finished message"
wait_for 40 page_said "version $next" && pass "the restarted program reports $next" || fail "the restarted program does not report $next"
wait_for 20 page_said "update-none" && pass "the new version is offered nothing newer" || fail "no update-none after the restart"
cmp -s "$tmp/opt/pendro/bin/pendro-desktop" "$build/bin/pendro-e2e-next" && pass "the install folder holds the new program" \
  || fail "the install folder was not replaced"
[ "$(stat -c '%i %a %Y %s' "$tmp/opt/pendro/bin/pendro" 2>&1)" = "$companion_before" ] \
  && pass "the companion program is carried into the new folder unchanged" \
  || fail "the companion changed: $(stat -c '%i %a %Y %s' "$tmp/opt/pendro/bin/pendro" 2>&1), was $companion_before"
page_said 'update-installed null' && pass "nothing was kept aside" || fail "$(grep -o 'update-installed.*' "$log" | head -n1)"
grep -q "<release version=\"$next\"" "$desktop_metainfo" && pass "after the update the desktop's AppStream file names $next" \
  || fail "after the update the desktop's AppStream file reads: $(grep -o '<release [^>]*>' "$desktop_metainfo")"
leftovers=$(find "$tmp/opt" -maxdepth 1 -name '.pendro-update-*' | wc -l)
[ "$leftovers" -eq 0 ] && pass "nothing is left beside the install folder" || fail "$leftovers staging folders left"
kill -0 "$pid" 2>/dev/null && pass "the restarted program keeps the same process" || fail "the program is gone"

# The updater log: every step once, in order, and no failure once the program replaced itself.
page_said "update-install-failed" && fail "the restart failed: $(grep -o 'update-install-failed.*' "$log" | head -n1)" \
  || pass "the restart is no failure for the page"
updater_log=$XDG_STATE_HOME/com.brovi.pendro/updater.log
expected="app démarrée, version $current
mise à jour trouvée : $next
installation de $next : démarrée
téléchargement démarré, taille $size octets
téléchargement terminé, signature vérifiée et remplacement en cours
remplacement terminé, relance de l’application…
app démarrée, version $next"
logged() { sed -E 's/^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z //' "$updater_log"; }
wait_for 10 grep -q "version $next\$" "$updater_log"
[ "$(logged)" = "$expected" ] && pass "the updater log tells each step once, in order" \
  || fail "the updater log reads:
$(cat "$updater_log")"

finish app/e2e/update
