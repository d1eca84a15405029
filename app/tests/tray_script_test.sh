#!/usr/bin/env bash
# The test's tray host (app/e2e/tray.py, used by the end-to-end tests and the start-up benchmark)
# asks only the program for its tray item, never every peer on the bus: a peer that never answers
# would cost it a timeout, and the benchmark would time that instead of the program.
# Runs in a session bus of its own. Argument: the repository.
set -uo pipefail
repo=$1
if [ "${2:-}" != --in-session ]; then exec dbus-run-session -- bash "$0" "$repo" --in-session; fi
. "$(dirname "$0")/support/shell_checks.sh"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$tmp"' EXIT
tray() { /usr/bin/python3 "$repo/app/e2e/tray.py" "$@"; }
item=/org/ayatana/NotificationItem/pendro

# A peer that never answers: a connection with no main loop.
/usr/bin/python3 -c 'import dbus, time; dbus.SessionBus(); time.sleep(60)' &
pids+=($!)
# Every call made to the item's path, and to whom.
dbus-monitor --session "type='method_call',path='$item'" >"$tmp/calls" 2>/dev/null &
pids+=($!)
sleep 1
# asked: to whom tray.py called the item's path since `from` lines of the record.
from=0
asked() { tail -n +$((from + 1)) "$tmp/calls" | grep '^method call' | grep -o 'destination=[^ ]*' | sort -u | tr '\n' ' '; }

tray props >/dev/null 2>&1 && fail "a tray item was found with no program running" \
  || { [ -z "$(asked)" ] && pass "with no program running, no peer is asked" || fail "with no program, tray.py asked $(asked)"; }

# The program's stand-in: the program's name, and the item on the same connection.
/usr/bin/python3 -m dbusmock com.brovi.pendro "$item" org.kde.StatusNotifierItem >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do gdbus introspect --session --dest com.brovi.pendro --object-path "$item" >/dev/null 2>&1 && break; sleep 0.1; done
gdbus call --session --dest com.brovi.pendro --object-path "$item" --method org.freedesktop.DBus.Mock.AddProperty \
  org.kde.StatusNotifierItem Id '<"pendro">' >/dev/null
owner=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetNameOwner com.brovi.pendro | sed -E "s/^\('([^']*)',\)$/\1/")
sleep 0.5
from=$(wc -l <"$tmp/calls")
props=$(tray props 2>&1)
sleep 0.5
grep -qx 'Id=pendro' <<<"$props" && [ "$(asked)" = "destination=$owner " ] \
  && pass "the program's item is read from the program alone" || fail "tray.py props: $props; asked $(asked), owner $owner"

finish tray_script_test
