#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test suite.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
bash scripts/build.sh
status=0
(cd build && ctest --output-on-failure -j "$(nproc)" --timeout 300) || status=1
if [ -f web/package.json ]; then
  (cd web && npm test --silent) || status=1
  if [ -f web/e2e/run.sh ]; then bash web/e2e/run.sh || status=1; fi
fi
for suite in app/e2e/run.sh app/e2e/reminders_run.sh app/e2e/update_run.sh app/e2e/wayland_run.sh app/e2e/sway_run.sh app/e2e/small_screens_run.sh app/e2e/gnome_x11_run.sh; do
  if [ -f "$suite" ]; then bash "$suite" || status=1; fi
done
exit $status
