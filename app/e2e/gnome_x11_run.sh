#!/usr/bin/env bash
# End-to-end test of the Super+K chord under GNOME's window manager on X11: Xvfb with mutter --x11
# managing it, the real executable serving this folder's test page, in a D-Bus session of its own.
# Bounded in time; cleans up.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/app/e2e/preflight.sh"
require app/e2e/gnome-x11 pendro-e2e pendro-driver -- Xvfb mutter xdotool xprop dbus-run-session gapplication gsettings python3
exec timeout --kill-after=10 150 dbus-run-session -- bash "$here/app/e2e/gnome_x11_session.sh" "$build/bin/pendro-e2e" 2>/dev/null
