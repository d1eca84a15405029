#!/usr/bin/env bash
# The program on mutter, GNOME's compositor, headless with a virtual monitor, inside the D-Bus
# session that wayland_run.sh opened, with no tray host: mutter's own idle monitor and remote-desktop
# keyboard; the notification server is a stand-in, since none runs headless here. A lot runs and the
# absence reminder is at one minute, so that it comes within the test. Argument: the executable (mutter takes no picture).
set -uo pipefail
exe=$1
. "$(dirname "$0")/support.sh"
. "$(dirname "$0")/wayland_support.sh"
export PENDRO_UPDATE_URL=http://127.0.0.1:9/pendro/latest.json
driver=$(dirname "$exe")/pendro-driver

printf '%s\n' '{"cmd":"start","args":{"request":{"name":"Relecture mutter"}}}' |
  "$driver" --db "$PENDRO_DB" --zone UTC --now "$(date +%s)" >"$tmp/driver.log" 2>&1
grep -q '"err"' "$tmp/driver.log" && fail "the driver could not start a lot: $(cat "$tmp/driver.log")"
# The settings screen offers five minutes at least: one minute goes straight into the table.
/usr/bin/python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)", ("absence_minutes", "1"))
db.commit()' "$PENDRO_DB"

/usr/bin/python3 -m dbusmock --template notification_daemon >"$tmp/notify.log" 2>&1 &
pids+=($!)
# Who asks mutter's idle monitor, as the bus sees it.
dbus-monitor --session "type='method_call',interface='org.gnome.Mutter.IdleMonitor'" >"$tmp/idle-calls.log" 2>&1 &
pids+=($!)
start_compositor "$tmp/mutter.log" mutter --headless --wayland --no-x11 --virtual-monitor 1280x800
# No input reaches mutter from here on until the keys below: its idle time runs from its start.
idle_start=$SECONDS

start_program "$exe"

idle_asked() { grep -q 'member=GetIdletime' "$tmp/idle-calls.log"; }
wait_for 20 idle_asked && pass "the idle time is read from mutter's idle monitor" || fail "mutter's idle monitor was never asked"
# The ticker looks at the idle time once a minute: a minute of idleness, then up to a minute more.
absence_posted() { grep -q 'Tu es parti' "$tmp/notify.log"; }
if wait_for $((150 - (SECONDS - idle_start))) absence_posted; then
  pass "after a minute without input the absence reminder is posted ($((SECONDS - idle_start)) s)"
else
  fail "no absence reminder after $((SECONDS - idle_start)) s without input: $(grep Notify "$tmp/notify.log" | tail -n1)"
fi

# A keyboard from mutter's remote desktop; the window gets it once the seat has one.
coproc keyboard { exec /usr/bin/python3 "$(dirname "$0")/mutter_keys.py" 2>&1; }
pids+=($keyboard_PID)
read -r -t 10 -u "${keyboard[0]}" answer
[ "${answer:-}" = ready ] || fail "mutter's remote desktop gave no keyboard: ${answer:-nothing}"
# type CHORD: one chord.
type_keys() {
  echo "$1" >&"${keyboard[1]}"
  read -r -t 10 -u "${keyboard[0]}" answer
}
focused() { [ "$(grep -o 'PENDRO-E2E window-\(focus\|blur\)' "$log" | tail -n1)" = "PENDRO-E2E window-focus" ]; }

# Ctrl+Q while the lot runs: the page is asked, nothing exits.
type_keys ctrl+q
wait_for 10 page_said 'event pendro://quit-requested' && pass "Ctrl+Q with a running lot asks the page" \
  || fail "no pendro://quit-requested after Ctrl+Q"
kill -0 "$pid" 2>/dev/null && pass "the program stays while the page decides" || fail "the program quit with a running lot"

# Without a tray host Ctrl+W minimizes the window: it loses the keyboard, the page sees it.
wait_for 10 focused || fail "the window does not hold the keyboard"
type_keys ctrl+w
unfocused() { ! focused; }
wait_for 10 unfocused && pass "Ctrl+W puts the window away" || fail "the window kept the keyboard after Ctrl+W"

quit_program

check_log_clean "$log" "on mutter"

if [ $failures -ne 0 ]; then
  echo "--- program output (mutter)"; grep -v '^$' "$log" | tail -n 30
  echo "--- mutter"; tail -n 10 "$tmp/mutter.log"
  exit 1
fi
