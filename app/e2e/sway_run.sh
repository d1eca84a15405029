#!/usr/bin/env bash
# End-to-end test of the desktop program under sway: a real wlroots compositor (headless, drawing
# in software) whose swaybar is the StatusNotifier host. sway will not run as root, so as root the
# test runs as an unprivileged user of its own, from a copy of the program in a folder that user
# owns (the checkout may sit where that user cannot read). Bounded in time; cleans up after itself.
# Screenshots go to artifacts/e2e/.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/app/e2e/preflight.sh"
require app/e2e/sway pendro-e2e -- sway swaybar swaymsg grim dbus-run-session convert compare
exe=$build/bin/pendro-e2e

# Under /tmp, which every user may pass through, whatever TMPDIR says.
stage=$(mktemp -d -p /tmp)
trap 'rm -rf "$stage"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
cp "$exe" "$stage/pendro-e2e"
cp "$here"/app/e2e/{support.sh,wayland_support.sh,tray.py,sway_session.sh} "$stage/"
mkdir "$stage/artifacts"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=pendro-e2e
  id -u "$user" >/dev/null 2>&1 ||
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
  chown -R "$user:" "$stage"
  as_user=(runuser -u "$user" --)
fi

# A clean environment: nothing of the caller's display, bus or runtime folder reaches the session.
# The session bus daemon's own chatter stays out of the report; the steps write to standard output.
status=0
timeout --kill-after=10 180 "${as_user[@]}" env -i PATH="$PATH" HOME="$stage" LANG=C.UTF-8 \
  dbus-run-session -- bash "$stage/sway_session.sh" "$stage/pendro-e2e" "$stage/artifacts" 2>/dev/null || status=$?
mkdir -p "$here/artifacts/e2e"
cp "$stage"/artifacts/*.png "$here/artifacts/e2e/" 2>/dev/null || true
exit $status
