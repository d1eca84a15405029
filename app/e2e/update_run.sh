#!/usr/bin/env bash
# End-to-end test of the updater: an installed copy of the test program, a release of the same
# program one version ahead made by scripts/release.sh with a password-protected key that minisign
# makes here, served from the loopback; the program checks, installs, restarts and reports the new
# version. Under its own Xvfb and D-Bus session, bounded in time.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/app/e2e/preflight.sh"
require app/e2e/update pendro-e2e pendro-e2e-next -- Xvfb dbus-run-session minisign python3
exec timeout --kill-after=10 240 dbus-run-session -- bash "$here/app/e2e/update_session.sh" "$here" "$build" 2>/dev/null
