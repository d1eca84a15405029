#!/usr/bin/env bash
# End-to-end test of the countdown notifications' buttons and of the tray menu's project choice:
# the real executable under its own Xvfb and D-Bus session, with stand-ins for the tray host and
# the notification server (python3-dbusmock). Bounded in time; cleans up after itself.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/app/e2e/preflight.sh"
require app/e2e/reminders pendro-e2e pendro-driver -- Xvfb dbus-run-session gdbus
exec timeout --kill-after=10 180 dbus-run-session -- bash "$here/app/e2e/reminders_session.sh" "$build/bin" 2>/dev/null
