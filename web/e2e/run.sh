#!/usr/bin/env bash
# Browser tests of the popover in preview mode: builds the page when needed, serves it on
# 127.0.0.1 and drives Debian's Chromium through playwright-core, and WebKitGTK's MiniBrowser
# through WebKitWebDriver for the layout checks, the two engines side by side where the machine
# has the cores for it.
#
# Time limits, each three times or more what it takes on an idle 8-core machine, so that a machine
# twice slower (other work on it, fewer cores) still passes: each file 360 s in either engine (a
# file that grows past a third of it is split by theme), each engine's whole run 45 minutes.
set -euo pipefail
web=$(cd "$(dirname "$0")/.." && pwd)
cd "$web"
if [ ! -d node_modules/playwright-core ]; then npm ci --no-audit --no-fund; fi
if [ ! -f dist/pendro/browser/index.html ] || [ "${PENDRO_E2E_BUILD:-0}" = 1 ]; then npm run build --silent; fi
out=$(mktemp -d)
engines=()
stop() {
  for pid in "${engines[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait
}
trap 'rm -rf "$out"' EXIT
trap 'stop; exit 143' TERM
trap 'stop; exit 130' INT
node_modules/.bin/esbuild e2e/*.test.ts e2e/support/*.ts --outdir="$out" --format=esm --platform=node --target=node20 --log-level=warning
# esbuild keeps relative imports without extension: give the compiled modules theirs.
find "$out" -name '*.js' -exec sed -i -E "s#(from ['\"]\./[^'\"]+)(['\"])#\1.js\2#g" {} +
echo '{"type":"module"}' > "$out/package.json"
ln -s "$web/node_modules" "$out/node_modules"
mkdir -p "$web/../artifacts/e2e"
chromium=() webkit=()
# Arguments, when given, pick the files whose names hold one of them (`run.sh view-top day`).
picked() {
  [ $# -eq 1 ] && return 0
  local name=$1 word; shift
  for word in "$@"; do [[ $name == *"$word"* ]] && return 0; done
  return 1
}
for file in "$out"/*.test.js; do
  picked "$(basename "$file")" "$@" || continue
  case $(basename "$file") in webkit-*) webkit+=("$file") ;; *) chromium+=("$file") ;; esac
done

# Each file starts its browser with a profile, a port and (WebKit's) an Xvfb display of its own, so
# that with six cores or more each engine runs two files at once; timeout ends the whole process
# group, the browsers and the displays included.
files_at_once=1
if [ "$(nproc)" -ge 6 ]; then files_at_once=2; fi
engine=(timeout 2700 node --test --test-concurrency=$files_at_once --test-timeout=360000)
export PENDRO_WEB="$web"
status=0
if [ ${#webkit[@]} -gt 0 ] && [ ${#chromium[@]} -gt 0 ] && [ "$(nproc)" -ge 4 ]; then
  # The engines share no browser, port or display: side by side, with four cores or more, they
  # share only the processors. Each one's report is shown whole once it ends.
  "${engine[@]}" "${chromium[@]}" >"$out/chromium.log" 2>&1 &
  engines+=($!)
  "${engine[@]}" "${webkit[@]}" >"$out/webkit.log" 2>&1 &
  engines+=($!)
  wait "${engines[0]}" || status=1
  echo "# Chromium"
  cat "$out/chromium.log"
  wait "${engines[1]}" || status=1
  echo "# WebKitGTK"
  cat "$out/webkit.log"
else
  if [ ${#chromium[@]} -gt 0 ]; then "${engine[@]}" "${chromium[@]}" || status=1; fi
  if [ ${#webkit[@]} -gt 0 ]; then "${engine[@]}" "${webkit[@]}" || status=1; fi
fi
exit $status
