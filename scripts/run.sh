#!/usr/bin/env bash
# Installs what is needed, builds Pendro and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -x build/bin/pendro-desktop ]; then
  exec build/bin/pendro-desktop "$@"
fi
echo "Pendro's desktop program is not built yet: the time store and its tests are (see README)." >&2
