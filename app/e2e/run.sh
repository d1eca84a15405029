#!/usr/bin/env bash
# End-to-end test of the desktop program: the real executable (serving this folder's test page)
# under its own Xvfb and D-Bus session, with a stand-in StatusNotifier watcher for the tray item.
# Bounded in time; cleans up after itself. Screenshots go to artifacts/e2e/.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/app/e2e/preflight.sh"
require app/e2e pendro-e2e -- Xvfb dbus-run-session import xdotool xwininfo xprop
exe=$build/bin/pendro-e2e
# The session bus daemon's own chatter stays out of the report; the steps write to standard output.
exec timeout --kill-after=10 300 dbus-run-session -- bash "$here/app/e2e/session.sh" "$exe" "$here/artifacts/e2e" 2>/dev/null
