#!/usr/bin/env bash
# The updater's end-to-end steps, inside the D-Bus session that update_run.sh opened.
# Arguments: the repository, the build folder.
set -uo pipefail
exec 2>&1
repo=$1
build=$2
tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
pass() { echo "ok   - $*"; }
fail() { echo "FAIL - $*"; failures=$((failures + 1)); }
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}

export PENDRO_DB=$tmp/pendro.db
export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache XDG_STATE_HOME=$tmp/state
export XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export PENDRO_PAGE_CONSOLE=1 NO_AT_BRIDGE=1 GTK_A11Y=none LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY

# --- The installed copy and the next release ---------------------------------------------------
current=$(sed -n 's/.*return "\(.*\)";.*/\1/p' "$build/app/app_version.cpp")
next=$(sed -n 's/.*return "\(.*\)";.*/\1/p' "$build/app/app_version_next.cpp")
install_tree() {  # install_tree DIR PROGRAM VERSION
  cmake --install "$build" --prefix "$1" >/dev/null || return 1
  cp "$build/bin/$2" "$1/bin/pendro-desktop"
  sed -i "s/<release version=\"[^\"]*\"/<release version=\"$3\"/" "$1/share/metainfo/com.brovi.pendro.metainfo.xml"
}
install_tree "$tmp/opt/pendro" pendro-e2e "$current" && install_tree "$tmp/next" pendro-e2e-next "$next" \
  && pass "install trees for $current and $next" || { fail "cmake --install"; exit 1; }

mkdir -p "$tmp/keys" "$tmp/feed"
pubkey=$("$build/bin/pendro-release-sign" keygen "$tmp/keys/test.key" "$tmp/keys/test.pub")
if PENDRO_SIGN_TOOL=$build/bin/pendro-release-sign bash "$repo/scripts/release.sh" --key "$tmp/keys/test.key" \
     --out "$tmp/feed/pendro" --tree "$tmp/next" >"$tmp/release.log" 2>&1; then
  pass "release.sh made $(ls "$tmp/feed/pendro" | tr '\n' ' ')"
else
  fail "release.sh: $(cat "$tmp/release.log")"; exit 1
fi
bundle=$(ls "$tmp"/feed/pendro/pendro-*.tar.gz)
minisign -V -q -p "$tmp/keys/test.pub" -m "$bundle" && pass "minisign accepts the bundle's signature" \
  || fail "minisign refuses the bundle's signature"

python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$tmp/feed" >"$tmp/http.log" 2>&1 &
pids+=($!)
wait_for 10 grep -q 'port [0-9]' "$tmp/http.log" || { fail "no loopback server"; exit 1; }
port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$tmp/http.log" | head -n1)

# --- Display and tray host ---------------------------------------------------------------------
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_for 10 test -s "$tmp/display" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n1 "$tmp/display")
/usr/bin/python3 -m dbusmock org.kde.StatusNotifierWatcher /StatusNotifierWatcher org.kde.StatusNotifierWatcher \
  >"$tmp/watcher.log" 2>&1 &
pids+=($!)
wait_for 10 gdbus introspect --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher
mock() { gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher "$@" >/dev/null; }
mock --method org.freedesktop.DBus.Mock.AddMethod org.kde.StatusNotifierWatcher RegisterStatusNotifierItem s '' ''
mock --method org.freedesktop.DBus.Mock.AddProperty org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered '<true>'

# --- Check, install, restart -------------------------------------------------------------------
log=$tmp/pendro.log
PENDRO_UPDATE_URL=http://127.0.0.1:$port/pendro/latest.json PENDRO_UPDATE_PUBKEY=$pubkey \
  "$tmp/opt/pendro/bin/pendro-desktop" >"$log" 2>&1 &
pid=$!
pids+=($pid)
page_said() { grep -q "PENDRO-E2E $1" "$log"; }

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
leftovers=$(find "$tmp/opt" -maxdepth 1 -name '.pendro-update-*' | wc -l)
[ "$leftovers" -eq 0 ] && pass "nothing is left beside the install folder" || fail "$leftovers staging folders left"
kill -0 "$pid" 2>/dev/null && pass "the restarted program keeps the same process" || fail "the program is gone"

if [ $failures -ne 0 ]; then
  echo "--- program output"; grep -v '^$' "$log" | tail -n 40
  echo "app/e2e/update: $failures failure(s)"
  exit 1
fi
echo "app/e2e/update: all passed"
