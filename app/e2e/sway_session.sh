#!/usr/bin/env bash
# The sway steps, inside the D-Bus session that sway_run.sh opened, as an ordinary user.
# Arguments: executable, artifacts folder.
set -uo pipefail
exe=$1
artifacts=$2
. "$(dirname "$0")/support.sh"
. "$(dirname "$0")/wayland_support.sh"
# A release feed on a closed loopback port: the page's update check fails at once, offline.
export PENDRO_UPDATE_URL=http://127.0.0.1:9/pendro/latest.json
tray() { /usr/bin/python3 "$(dirname "$0")/tray.py" "$@"; }

# --- sway, headless, with swaybar as the tray host -----------------------------------------------
cat >"$tmp/sway.config" <<'EOF'
xwayland disable
output * resolution 1280x800
bar {
  tray_output *
}
EOF
start_compositor "$tmp/sway.log" env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway --config "$tmp/sway.config"
ipc_socket() { compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -n1; }
wait_for 5 ipc_socket || { echo "sway opened no IPC socket"; tail -n 20 "$tmp/sway.log"; exit 1; }
SWAYSOCK=$(ipc_socket)
export SWAYSOCK XDG_CURRENT_DESKTOP=sway

bus_call() { gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus --method "org.freedesktop.DBus.$1" "$2"; }
watcher_owner() { bus_call GetConnectionUnixProcessID org.kde.StatusNotifierWatcher | awk '{ print $2 }' | tr -dc 0-9; }
if wait_for 20 watcher_owner && [ "$(cat "/proc/$(watcher_owner)/comm")" = swaybar ]; then
  pass "swaybar is the StatusNotifier watcher and host"
else
  echo "swaybar's tray did not start"; tail -n 20 "$tmp/sway.log"; exit 1
fi

# The program's window as sway sees it: "x y width height" of a visible Pendro view, or nothing.
view() {
  swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
for node in walk(json.load(sys.stdin)):
    if node.get("name") == "Pendro" and node.get("visible"):
        r = node["rect"]
        print(r["x"], r["y"], r["width"], r["height"])
        sys.exit(0)
sys.exit(1)'
}
hidden() { ! view; }
# What the user's close button does: sway asks the window to close.
close_window() { swaymsg '[title="^Pendro$"] kill' >/dev/null; wait_for 10 hidden; }

desktop=$artifacts/sway-desktop.png
grim "$desktop" || fail "grim could not take a picture of the empty desktop"

# --- Start -------------------------------------------------------------------------------------
log=$tmp/pendro.log
"$exe" >"$log" 2>&1 &
pid=$!
pids+=("$pid")
wait_for 40 page_said 'snapshot-ok' && pass "the page loaded and answered the snapshot" || fail "no snapshot from the page"

registered() {
  gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems
}
item_registered() { registered | grep -q /org/ayatana/NotificationItem/pendro; }
if wait_for 20 item_registered; then
  pass "the tray item registered with swaybar: $(registered | tr -d '()<>[],')"
else
  fail "swaybar holds no tray item: $(registered)"
fi
# The bar runs along the bottom of the 1280x800 output, its tray at the right end.
icon_drawn() {
  grim "$tmp/bar.png" &&
    [ "$(compare -metric AE "${desktop}[24x24+1256+776]" "$tmp/bar.png[24x24+1256+776]" null: 2>&1)" != 0 ]
}
wait_for 10 icon_drawn && pass "swaybar draws the icon" || fail "no icon at the right end of swaybar"
hidden && pass "with swaybar as tray host the window is hidden at start" || fail "the window shows at start beside a tray host"

labels=$(tray labels | tr '\n' '|')
[ "$labels" = "Ouvrir Pendro|Réglages…|Quitter Pendro|" ] && pass "the tray menu reads $labels" \
  || fail "the tray menu reads $labels"

# --- The window, drawn -------------------------------------------------------------------------
tray middle-click
wait_for 10 view && pass "a middle click on the icon shows the window at $(view)" || fail "a middle click did not show the window"

# Drawn: the picture differs from the empty desktop, and the window's own area is not one flat colour.
shot=$artifacts/sway-window.png
drawn() {
  local rect; rect=$(view) || return 1
  read -r x y w h <<<"$rect"
  grim "$shot" || return 1
  local changed spread colours
  changed=$(compare -metric AE "$desktop" "$shot" null: 2>&1 | cut -d' ' -f1)
  spread=$(convert "$shot" -crop "${w}x${h}+${x}+${y}" -format '%[fx:standard_deviation]' info:)
  colours=$(convert "$shot" -crop "${w}x${h}+${x}+${y}" -format '%k' info:)
  echo "$changed pixels changed, deviation $spread, $colours colours" >"$tmp/drawn"
  awk -v c="$changed" -v s="$spread" 'BEGIN { exit !(c + 0 > 10000 && s > 0.02) }' && [ "$colours" -gt 4 ]
}
if wait_for 15 drawn; then pass "screenshot $(basename "$shot") shows the window drawn ($(cat "$tmp/drawn"))"
else fail "screenshot $(basename "$shot"): the window is not drawn ($(cat "$tmp/drawn" 2>/dev/null))"; fi

close_window && pass "closing the window hides it" || fail "the window stays after sway asked it to close"
kill -0 "$pid" 2>/dev/null && pass "the program lives on behind the tray item" || fail "closing the window ended the program"
tray click "Ouvrir Pendro"
wait_for 10 view && pass "Ouvrir Pendro shows the window" || fail "Ouvrir Pendro did not show the window"
close_window || fail "the window stays after sway asked it to close"

# --- Second launch -----------------------------------------------------------------------------
timeout 20 "$exe" >"$tmp/second.log" 2>&1
second=$?
[ "$second" -eq 0 ] && pass "a second launch ends with status 0" || fail "a second launch ended with $second: $(cat "$tmp/second.log")"
wait_for 10 view && pass "the second launch showed the window" || fail "the second launch did not show the window"

# --- Quit --------------------------------------------------------------------------------------
tray click "Quitter Pendro"
check_exit "$pid" "Quitter Pendro"

check_log_clean "$log" "under sway"
check_log_clean "$tmp/second.log" "under sway, the second launch"

swaymsg exit >/dev/null 2>&1
finish app/e2e/sway sway "$tmp/sway.log"
