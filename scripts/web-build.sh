#!/usr/bin/env bash
# Builds the front end into web/dist/pendro/browser, unless nothing it is built from changed since
# the last build.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here/web"
[ -f package.json ] || exit 0
built=dist/pendro/browser/index.html
if [ -f "$built" ] && [ -z "$(find src public angular.json package.json package-lock.json tsconfig*.json \
    -newer "$built" -print -quit 2>/dev/null)" ]; then
  exit 0
fi
npm run build --silent
