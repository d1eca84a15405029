# Sourced by session.sh (with support.sh's helpers, and its visible and tray).
# The program starts in a Wayland session's stand-ins with no tray host: the window must show on
# its own as a normal window; the idle time comes from the desktop's idle monitor and Super+K from
# the desktop portal. Then a tray host appears and the tray takes over.
wl_db=$tmp/wayland.db
driver=$(dirname "$exe")/pendro-driver
printf '%s\n' '{"cmd":"settings_set","args":{"key":"absence_minutes","value":"5"}}' \
  '{"cmd":"start","args":{"request":{"name":"Relecture wayland"}}}' |
  "$driver" --db "$wl_db" --zone UTC --now "$(date +%s)" >"$tmp/driver.log" 2>&1
grep -q '"err"' "$tmp/driver.log" && fail "the driver could not prepare the database: $(cat "$tmp/driver.log")"
open_entries() {
  /usr/bin/python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM entries WHERE end_at IS NULL").fetchone()[0])' "$wl_db"
}

/usr/bin/python3 -m dbusmock --template notification_daemon >"$tmp/notify.log" 2>&1 &
pids+=($!)
/usr/bin/python3 -m dbusmock org.gnome.Mutter.IdleMonitor /org/gnome/Mutter/IdleMonitor/Core \
  org.gnome.Mutter.IdleMonitor >"$tmp/idle.log" 2>&1 &
pids+=($!)
/usr/bin/python3 -m dbusmock --template "$(dirname "$0")/portal.py" >"$tmp/portal.log" 2>&1 &
pids+=($!)
for name in org.freedesktop.Notifications org.gnome.Mutter.IdleMonitor org.freedesktop.portal.Desktop; do
  wait_for 10 bash -c "gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetNameOwner $name" || fail "the stand-in $name did not start"
done
# Ten minutes without input, in milliseconds.
gdbus call --session --dest org.gnome.Mutter.IdleMonitor --object-path /org/gnome/Mutter/IdleMonitor/Core \
  --method org.freedesktop.DBus.Mock.AddMethod '' GetIdletime '' t 'ret = 600000' >/dev/null
portal() {
  gdbus call --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
    --method "org.pendro.PortalTest.$1" "${@:2}"
}

wl_log=$tmp/wayland-pendro.log
XDG_SESSION_TYPE=wayland PENDRO_DB=$wl_db "$exe" >"$wl_log" 2>&1 &
wl_pid=$!
if wait_for 40 visible; then pass "without a tray host the window shows on its own"; else fail "without a tray host the window stays hidden"; fi
win=$(visible 2>/dev/null | head -n1)
if [ -n "$win" ]; then
  if xprop -id "$win" _NET_WM_STATE | grep -q SKIP_TASKBAR; then fail "the window has no taskbar entry"
  else pass "the window is a normal window with a taskbar entry"; fi
fi

idle_asked() { grep -q GetIdletime "$tmp/idle.log"; }
wait_for 40 idle_asked && pass "the idle time is asked of the desktop's idle monitor" || fail "the idle monitor was never asked"
absence_posted() { grep -q 'Tu es parti' "$tmp/notify.log"; }
wait_for 40 absence_posted && pass "ten idle minutes from the idle monitor give the absence reminder" \
  || fail "no absence reminder: $(grep Notify "$tmp/notify.log" | tail -n1)"

bound() { portal Bound | tr -d "()[]', \n"; }
is_bound() { [ "$(bound)" = "$1" ]; }
if wait_for 40 is_bound LOGO+k; then pass "Super+K is bound through the portal, alone"; else fail "the portal holds '$(bound)'"; fi
portal Press LOGO+k >/dev/null
wait_for 10 is_bound EscapeLOGO+kReturnps && pass "after Super+K the second keys are bound" \
  || fail "after Super+K the portal holds '$(bound)'"
portal Press s >/dev/null
stopped() { [ "$(open_entries)" = 0 ]; }
wait_for 10 stopped && pass "Super+K then S through the portal stops the lot" || fail "the lot still runs after Super+K, S"
wait_for 10 is_bound LOGO+k && pass "the second keys are released after the chord" || fail "the portal holds '$(bound)'"
# A portal that answers "done" yet binds nothing (KDE's leaves the keys to its settings) does not
# make a chord that would wait for keys that never come.
portal BindNothing true >/dev/null
portal Press LOGO+k >/dev/null
chord_refused() { grep -q 'accord Super+K impossible.*aucune touche liée' "$wl_log"; }
wait_for 10 chord_refused && is_bound LOGO+k && pass "second keys the portal did not bind are reported, not taken as bound" \
  || fail "keys the portal did not bind were taken as bound (the portal holds '$(bound)')"
portal BindNothing false >/dev/null

if [ -n "$win" ]; then
  # Ctrl+W puts a normal window away without making it unreachable (minimized; with no window
  # manager here it simply stays mapped).
  xdotool key --window "$win" ctrl+w
  sleep 1
  visible >/dev/null && pass "Ctrl+W leaves the window reachable without a tray host" || fail "Ctrl+W hid the window with no tray host"
fi

start_tray_host
if wait_for 10 tray props; then pass "when a tray host appears the tray item registers"; else fail "no tray item after the host appeared"; fi
if [ -n "$win" ]; then
  xdotool key --window "$win" ctrl+w
  wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Pendro$'" \
    && pass "with a tray host Ctrl+W hides the window again" || fail "with a tray host Ctrl+W did not hide the window"
fi
tray click "Quitter Pendro"
end=$((SECONDS + 15))
while kill -0 "$wl_pid" 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.2; done
if kill -0 "$wl_pid" 2>/dev/null; then
  fail "the program without a tray host did not quit"
  kill "$wl_pid"
fi
wait "$wl_pid" 2>/dev/null
if [ $failures -ne 0 ]; then echo "--- program output (no tray host)"; grep -v '^$' "$wl_log" | tail -n 20; fi
