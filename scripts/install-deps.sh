#!/usr/bin/env bash
# Installs everything Pendro needs to build, run and test, from Debian's packages and the npm registry.
# Safe to run again, and quick the second time: only what is missing or out of date is installed.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  libsqlite3-dev nlohmann-json3-dev libhowardhinnant-date-dev tzdata libutf8proc-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libasio-dev libcurl4-openssl-dev libsodium-dev libarchive-dev libbrotli-dev brotli libglib2.0-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev
  libnotify-dev libkeybinder-3.0-dev libxss-dev libegl-dev
  chromium webkit2gtk-driver
  xvfb xauth xdotool imagemagick x11-utils dbus dbus-x11 python3 python3-dbusmock python3-dbus libglib2.0-bin
  minisign appstream desktop-file-utils
  weston mutter xsettingsd
  sway grim
)

# The machine may carry its own Node.js; Debian's is only the fallback.
command -v node >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# npm ci starts from an empty node_modules: it runs only when the lock file is newer than the last
# install (npm writes node_modules/.package-lock.json at each install).
lock=$here/web/package-lock.json
if [ -f "$lock" ] && [ ! "$here/web/node_modules/.package-lock.json" -nt "$lock" ]; then
  (cd "$here/web" && npm ci --no-audit --no-fund)
fi
