#!/usr/bin/env bash
# End-to-end test of the desktop program on real Wayland compositors from Debian, headless: weston
# (the reference compositor) and mutter (GNOME's), each in a D-Bus session of its own, with no tray
# host. Bounded in time; cleans up after itself. Screenshots go to artifacts/e2e/.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/app/e2e/preflight.sh"
require app/e2e/wayland pendro-e2e pendro-driver -- weston weston-screenshooter mutter dbus-run-session dbus-monitor gapplication compare python3
status=0
# The session bus daemon's own chatter stays out of the report; the steps write to standard output.
for desktop in weston mutter; do
  echo "# $desktop"
  timeout --kill-after=10 240 dbus-run-session -- bash "$here/app/e2e/${desktop}_session.sh" "$build/bin/pendro-e2e" \
    "$here/artifacts/e2e" 2>/dev/null || status=1
done
[ $status -eq 0 ] && echo "app/e2e/wayland: all passed" || echo "app/e2e/wayland: failures"
exit $status
