#!/usr/bin/env bash
# Browser tests of the popover in preview mode: builds the page when needed, serves it on
# 127.0.0.1 and drives Debian's Chromium through playwright-core, then WebKitGTK's MiniBrowser
# through WebKitWebDriver for the layout checks. Bounded to a few minutes.
set -euo pipefail
web=$(cd "$(dirname "$0")/.." && pwd)
cd "$web"
if [ ! -d node_modules/playwright-core ]; then npm ci --no-audit --no-fund; fi
if [ ! -f dist/pendro/browser/index.html ] || [ "${PENDRO_E2E_BUILD:-0}" = 1 ]; then npm run build --silent; fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
node_modules/.bin/esbuild e2e/*.test.ts e2e/support/*.ts --outdir="$out" --format=esm --platform=node --target=node20 --log-level=warning
# esbuild keeps relative imports without extension: give the compiled modules theirs.
find "$out" -name '*.js' -exec sed -i -E "s#(from ['\"]\./[^'\"]+)(['\"])#\1.js\2#g" {} +
echo '{"type":"module"}' > "$out/package.json"
ln -s "$web/node_modules" "$out/node_modules"
mkdir -p "$web/../artifacts/e2e"
status=0
chromium=() webkit=()
for file in "$out"/*.test.js; do
  case $(basename "$file") in webkit-*) webkit+=("$file") ;; *) chromium+=("$file") ;; esac
done
PENDRO_WEB="$web" timeout 900 node --test --test-concurrency=1 --test-timeout=240000 "${chromium[@]}" || status=1
# The layout checks again in WebKitGTK, the engine the program draws with: Debian's MiniBrowser
# driven by WebKitWebDriver on an Xvfb display of its own. timeout ends the whole process group,
# the browser and the display included.
if [ ${#webkit[@]} -gt 0 ]; then
  PENDRO_WEB="$web" timeout 900 node --test --test-concurrency=1 --test-timeout=360000 "${webkit[@]}" || status=1
fi
exit $status
