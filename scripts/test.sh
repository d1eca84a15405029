#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test suite, saying how long each step
# took (the steps' own limits are in README.md, "Tests and their time limits").
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
status=0
# step NAME COMMAND...: runs one suite and notes its time; a failing suite does not stop the others.
step() {
  local name=$1 start=$SECONDS; shift
  "$@" || status=1
  echo "# time: $name $((SECONDS - start)) s"
}
start=$SECONDS
bash scripts/install-deps.sh
echo "# time: deps $((SECONDS - start)) s"
start=$SECONDS
bash scripts/build.sh
echo "# time: build $((SECONDS - start)) s"
step ctest bash -c 'cd build && ctest --output-on-failure -j "$(nproc)" --timeout 300'
if [ -f web/package.json ]; then
  step vitest bash -c 'cd web && npm test --silent'
  if [ -f web/e2e/run.sh ]; then step browsers bash web/e2e/run.sh; fi
fi
for suite in app/e2e/run.sh app/e2e/reminders_run.sh app/e2e/update_run.sh app/e2e/wayland_run.sh app/e2e/sway_run.sh app/e2e/small_screens_run.sh app/e2e/gnome_x11_run.sh; do
  if [ -f "$suite" ]; then step "$suite" bash "$suite"; fi
done
echo "# time: all $SECONDS s"
exit $status
