# Sourced first by each end-to-end suite, with `here` set to the checkout: sets `build` and stops
# the suite with one clear line when the program is not built or a tool it drives is missing.
build=${PENDRO_BUILD_DIR:-$here/build}

# require SUITE EXECUTABLES... -- TOOLS...
require() {
  local suite=$1 name
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    [ -x "$build/bin/$1" ] || { echo "$suite: $build/bin/$1 is missing: build first (scripts/build.sh)" >&2; exit 1; }
    shift
  done
  [ $# -gt 0 ] && shift
  for name in "$@"; do
    command -v "$name" >/dev/null || { echo "$suite: $name is missing (scripts/install-deps.sh)" >&2; exit 1; }
  done
}
