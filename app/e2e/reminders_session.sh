#!/usr/bin/env bash
# The steps of reminders_run.sh, inside its D-Bus session. Argument: the folder of the executables.
#
# A countdown rings for lot B; B is stopped and lot C started; B's buttons, answered afterwards, must
# leave C alone, and B's notifications (its countdown and its forgotten-lot reminder) are taken off
# the screen. C's own "Arrêter le lot" still works.
# The tray menu's projects: choosing another one while a lot runs hands over to the page and ticks
# nothing new; with no lot running the choice is made and the tick moves. Quitting, whether the lot
# is stopped or kept, closes the countdown's notification before the program ends, and the
# forgotten-lot one when the lot is stopped; so does the end
# of the session (SIGTERM, SIGHUP), which keeps the lot. A second signal ends the program at once;
# one during the menu's quit joins it.
set -uo pipefail
bin=$1
. "$(dirname "$0")/support.sh"
export PENDRO_UPDATE_URL=http://127.0.0.1:9/pendro/latest.json
tray() { /usr/bin/python3 "$(dirname "$0")/tray.py" "$@"; }
sql() { /usr/bin/python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
rows = db.execute(sys.argv[2]).fetchall()
db.commit()
print("\n".join("|".join("" if v is None else str(v) for v in row) for row in rows))' "$PENDRO_DB" "$1"; }
# drive JSON...: one driver session at the present second.
drive() { printf '%s\n' "$@" | "$bin/pendro-driver" --db "$PENDRO_DB" --zone UTC --now "$(date +%s)"; }
start_lot() {  # NAME SECONDS [AGO]: a lot whose countdown ends that many seconds from now, started AGO seconds back
  local at=$(($(date +%s) - ${3:-0}))
  drive "{\"cmd\":\"start\",\"args\":{\"request\":{\"name\":\"$1\",\"at\":$at,\"until\":$(($(date +%s) + $2))}}}" >>"$tmp/driver.log"
}
setting() { sql "INSERT INTO settings (key, value) VALUES ('$1', '$2') ON CONFLICT(key) DO UPDATE SET value = '$2'" >/dev/null; }
running() { sql "SELECT l.name FROM entries e JOIN lots l ON l.id = e.lot_id WHERE e.end_at IS NULL"; }
# The Notify calls the stand-in answered, in order: the n-th got the id n (none replaces another).
notify_count() { grep -c ' Notify ' "$tmp/notify.log"; }
nth_notify() { grep ' Notify ' "$tmp/notify.log" | sed -n "${1}p"; }
invoke() {  # ID ACTION: the user clicks a notification's button
  gdbus call --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications \
    --method org.freedesktop.DBus.Mock.EmitSignal org.freedesktop.Notifications ActionInvoked us \
    "[<uint32 $1>, <'$2'>]" >/dev/null
}
closed() { grep -Eq " CloseNotification $1\$" "$tmp/notify.log"; }
ticks() { tray ticks | tr '\n' '|'; }

start_display
start_tray_host
/usr/bin/python3 -m dbusmock --template notification_daemon -p '{"capabilities": "body actions"}' \
  >"$tmp/notify.log" 2>&1 &
pids+=($!)
wait_for 10 gdbus introspect --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications \
  || fail "the notification stand-in did not start"

# Lot B began 90 s ago: with a one-minute forgotten-lot reminder, it is said at once.
start_lot "Lot B" 3 90
setting forgotten_lot_minutes 1
sql "INSERT INTO projects (name) VALUES ('Client B')" >/dev/null
grep -q '"err"' "$tmp/driver.log" && fail "the driver could not start lot B: $(cat "$tmp/driver.log")"

log=$tmp/pendro.log
"$bin/pendro-e2e" >"$log" 2>&1 &
pid=$!
pids+=($pid)

# --- The tray menu's project ticks --------------------------------------------------------------
has_projects() { tray labels | grep -qx 'Client B'; }
wait_for 20 has_projects && pass "the tray menu lists both projects" || fail "the tray menu reads $(tray labels | tr '\n' '|')"
[ "$(ticks)" = "Mon projet|" ] && pass "only the current project is ticked" || fail "ticked: $(ticks)"
# The choice is handed to the page: it must be listening before the click.
wait_for 20 page_said listening || fail "the page did not start listening"
tray click "Client B"
wait_for 10 page_said 'event pendro://project-switch-requested 2' \
  && pass "choosing a project while a lot runs asks the page" || fail "no pendro://project-switch-requested 2"
# The page has not confirmed (a cancel looks the same): the tick must not move, at any moment.
ticked_twice=
for _ in $(seq 1 10); do
  [ "$(ticks)" = "Mon projet|" ] || { ticked_twice=$(ticks); break; }
  sleep 0.2
done
[ -z "$ticked_twice" ] && pass "before and after the page's answer only the current project is ticked" \
  || fail "ticked after the choice: $ticked_twice"

# --- B's countdown, then C -----------------------------------------------------------------------
b_rang() { nth_notify "$(notify_count)" | grep -q 'La minuterie est terminée'; }
if wait_for 20 b_rang; then
  b_id=$(notify_count)
  pass "lot B's countdown rang (notification $b_id, buttons: $(nth_notify "$b_id" | grep -o 'pendro.extend.*Continuer sans fin'))"
else
  b_id=0
  fail "no countdown notification for lot B: $(tail -n 3 "$tmp/notify.log")"
fi
forgotten_id=$(grep ' Notify ' "$tmp/notify.log" | grep -n -E 'Lot en cours depuis 0 h 0[12]' | head -n 1 | cut -d: -f1)
[ -n "$forgotten_id" ] && pass "lot B's forgotten-lot reminder tells its run (notification $forgotten_id)" \
  || fail "no forgotten-lot reminder for lot B: $(grep ' Notify ' "$tmp/notify.log" | head -n 3)"
drive '{"cmd":"stop"}' >>"$tmp/driver.log"
setting forgotten_lot_minutes 0
wait_for 5 closed "${forgotten_id:-0}" && pass "lot B's forgotten-lot reminder leaves once another program stopped it" \
  || fail "no CloseNotification ${forgotten_id:-0}"
start_lot "Lot C" 4
c_until=$(sql "SELECT until FROM entries WHERE end_at IS NULL")
# B's buttons, answered now that C runs (before or after B's notification was taken away).
for action in pendro.stop pendro.extend pendro.clear; do invoke "$b_id" "$action"; done
sleep 1.5
[ "$(running)" = "Lot C" ] && [ "$(sql "SELECT until FROM entries WHERE end_at IS NULL")" = "$c_until" ] \
  && pass "lot B's buttons leave lot C running with its countdown" \
  || fail "after B's buttons: running '$(running)', countdown $(sql "SELECT until FROM entries WHERE end_at IS NULL") (was $c_until)"
wait_for 5 closed "$b_id" && pass "lot B's notification is taken off the screen" || fail "no CloseNotification $b_id"

c_rang() { [ "$(notify_count)" -gt "$b_id" ] && nth_notify "$(notify_count)" | grep -q 'Lot C'; }
if wait_for 20 c_rang; then
  invoke "$(notify_count)" pendro.stop
  stopped() { [ -z "$(running)" ]; }
  wait_for 10 stopped && pass "lot C's own Arrêter le lot stops it" || fail "lot C still runs after its own button"
else
  fail "no countdown notification for lot C: $(tail -n 3 "$tmp/notify.log")"
fi

# --- With no lot running the choice is made, and the tick moves with it -------------------------
tray click "Client B"
moved() { [ "$(ticks)" = "Client B|" ]; }
wait_for 10 moved && pass "with no lot running the choice moves the tick to Client B alone" || fail "ticked: $(ticks)"

tray click "Quitter Pendro"
check_exit "$pid" "quitting from the tray menu"

# --- Quitting takes the countdown's buttons away -------------------------------------------------
# Both answers to the quit question: no instance would listen to the buttons once the program is
# gone, so their notification must be closed before it ends. The forgotten-lot reminder stays as
# long as what it says holds: closed with the lot stopped, kept with the lot kept running.
setting forgotten_lot_minutes 1
for answer in "arrêter" "garder"; do
  lot="Quitter et $answer"
  sql "DELETE FROM entries" >/dev/null  # the lot began 90 s ago: nothing of the earlier lots in its way
  start_lot "$lot" 3 90
  log=$tmp/pendro-$answer.log
  "$bin/pendro-e2e" >"$log" 2>&1 &
  pid=$!
  pids+=($pid)
  rang() { nth_notify "$(notify_count)" | grep "$lot" | grep -q 'La minuterie est terminée'; }
  if wait_for 20 rang && wait_for 20 page_said listening; then
    id=$(notify_count)
    tray click "Quitter Pendro"
    check_exit "$pid" "quitting with the answer « $answer »"
    closed "$id" && pass "« $answer » closes the countdown's notification before the program ends" \
      || fail "notification $id is still shown after the program ended"
    expected=$([ "$answer" = garder ] && echo "$lot")
    [ "$(running)" = "$expected" ] && pass "« $answer » leaves the lot as it said" || fail "running: '$(running)'"
    forgotten=$(grep ' Notify ' "$tmp/notify.log" | grep -n "Lot en cours depuis.*$lot" | head -n 1 | cut -d: -f1)
    if [ -z "$forgotten" ]; then
      fail "no forgotten-lot reminder for $lot"
    elif [ "$answer" = garder ]; then
      ! closed "$forgotten" && pass "« $answer » leaves the forgotten-lot reminder of the lot still running" \
        || fail "notification $forgotten was closed though its lot still runs"
    else
      closed "$forgotten" && pass "« $answer » closes the forgotten-lot reminder of the lot it stopped" \
        || fail "notification $forgotten is still shown after the program stopped its lot and ended"
    fi
  else
    fail "no countdown notification for $lot, or the page is not listening"
    kill "$pid" 2>/dev/null
  fi
  drive '{"cmd":"stop"}' >>"$tmp/driver.log"
done
setting forgotten_lot_minutes 0

# --- The session's end: SIGTERM at logout or a service's stop, SIGHUP when the terminal goes ------
# As "quit and keep the lot": the countdown's buttons leave with the program, the lot goes on.
# (SIGINT is ignored by a shell's background job, as this program is here.)
rings() {  # LOT: starts the program on a lot whose countdown has just rung; its notification's id
  start_lot "$1" 3
  log=$tmp/pendro-${1// /-}.log
  "$bin/pendro-e2e" >"$log" 2>&1 &
  pid=$!
  pids+=($pid)
  rang() { nth_notify "$(notify_count)" | grep -q "$1"; }
  wait_for 20 rang "$1" || { fail "no countdown notification for $1"; kill "$pid" 2>/dev/null; return 1; }
  id=$(notify_count)
}
for sig in TERM HUP; do
  lot="Fin de session $sig"
  if rings "$lot"; then
    kill -s "$sig" "$pid"
    check_exit "$pid" "SIG$sig"
    closed "$id" && pass "SIG$sig closes the countdown's notification before the program ends" \
      || fail "notification $id is still shown after SIG$sig"
    [ "$(running)" = "$lot" ] && pass "SIG$sig leaves the lot running" || fail "running after SIG$sig: '$(running)'"
  fi
  drive '{"cmd":"stop"}' >>"$tmp/driver.log"
done

# hold_db SECONDS: another program holds the database's write lock that long, from now on.
hold_db() {
  rm -f "$tmp/holder.log"
  /usr/bin/python3 -c 'import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN IMMEDIATE")
print("held", flush=True)
time.sleep(float(sys.argv[2]))' "$PENDRO_DB" "$1" >"$tmp/holder.log" &
  holder=$!
  pids+=($holder)
  wait_for 5 grep -q held "$tmp/holder.log" || fail "the database could not be held"
}

# A button's write waits on a database another program holds: the first SIGTERM waits for it, the
# second does not.
if rings "Fin impatiente"; then
  hold_db 5
  invoke "$id" pendro.extend
  sleep 0.5
  kill -TERM "$pid"
  sleep 0.5
  if kill -0 "$pid" 2>/dev/null; then
    pass "the first SIGTERM waits for the running write"
    kill -TERM "$pid"
    gone() { ! kill -0 "$pid"; }
    wait_for 1 gone && pass "a second SIGTERM ends the program at once" || fail "the program outlived a second SIGTERM by 1 s"
  else
    fail "the program ended at the first SIGTERM while a write was running"
  fi
  wait "$pid" 2>/dev/null
  wait "$holder"
  drive '{"cmd":"stop"}' >>"$tmp/driver.log"
fi

# The menu's Quit while a button's write waits on a held database, then the session's end during
# that quit's wait for the write: the signal joins the quit (status 0, the countdown's buttons
# gone, the lot kept), whichever of the two quits ends the loop, and nothing outlives what it uses.
if rings "Quitter puis fin"; then
  hold_db 6
  invoke "$id" pendro.extend
  sleep 0.3
  tray click "Quitter Pendro"
  sleep 0.7
  kill -0 "$pid" 2>/dev/null && pass "the menu's quit waits for the running write" \
    || fail "the menu's quit did not wait for the running write"
  kill -TERM "$pid"
  check_exit "$pid" "SIGTERM during the menu's quit"
  closed "$id" && pass "the quit the signal joined closes the countdown's notification" \
    || fail "notification $id is still shown after the quit the signal joined"
  [ "$(running)" = "Quitter puis fin" ] && pass "the quit the signal joined keeps the lot running" \
    || fail "running after the quit the signal joined: '$(running)'"
  grep -E 'Sanitizer|runtime error' "$log" >/dev/null && fail "the quit the signal joined: $(grep -E -m3 'Sanitizer|runtime error|#[0-9] ' "$log")"
  wait "$holder"
  drive '{"cmd":"stop"}' >>"$tmp/driver.log"
fi

finish app/e2e/reminders "notification server" "$tmp/notify.log"
