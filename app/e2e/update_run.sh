#!/usr/bin/env bash
# End-to-end test of the updater: an installed copy of the test program, a release of the same
# program one version ahead made by scripts/release.sh with a password-protected key that minisign
# makes here, served from the loopback; the program checks, installs, restarts and reports the new
# version. Under its own Xvfb and D-Bus session, bounded in time.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${PENDRO_BUILD_DIR:-$here/build}
for exe in pendro-e2e pendro-e2e-next; do
  [ -x "$build/bin/$exe" ] || { echo "app/e2e/update: $build/bin/$exe is missing: build first" >&2; exit 1; }
done
for tool in Xvfb dbus-run-session minisign python3; do
  command -v "$tool" >/dev/null || { echo "app/e2e/update: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
exec timeout --kill-after=10 180 dbus-run-session -- bash "$here/app/e2e/update_session.sh" "$here" "$build" 2>/dev/null
