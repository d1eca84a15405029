#!/usr/bin/env bash
# End-to-end test of the settings window on small screens with a window manager that draws a title
# bar: Xvfb at the screen's size with mutter managing it (X11), the real executable serving this
# folder's test page. Each screen in a D-Bus session of its own. Bounded in time; cleans up.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/app/e2e/preflight.sh"
require app/e2e/small-screens pendro-e2e pendro-driver -- Xvfb mutter xdotool xprop xsettingsd dbus-run-session gapplication python3
status=0
# Screen, the size stored before the settings window opens (empty: the default size) and the
# desktop's font resolution (empty: none given; 144 is a text scale of 1.5).
for run in ${PENDRO_SCREENS:-1024x600:: 800x600:: 1366x768:1350x752: 1920x1200::144 1366x768::144}; do
  IFS=: read -r screen stored dpi <<<"$run"
  echo "# $screen, stored '$stored'${dpi:+, text at $dpi dpi}"
  timeout --kill-after=10 120 dbus-run-session -- bash "$here/app/e2e/small_screens_session.sh" "$build/bin/pendro-e2e" \
    "$screen" "$stored" "$dpi" 2>/dev/null || status=1
done
[ $status -eq 0 ] && echo "app/e2e/small-screens: all passed" || echo "app/e2e/small-screens: failures"
exit $status
