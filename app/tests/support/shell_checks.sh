# Sourced by the shell tests that ctest runs: a temporary folder removed on exit, the ok/FAIL
# report, and the closing line.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
pass() { echo "ok   - $*"; }
fail() { echo "FAIL - $*"; failures=$((failures + 1)); }

# finish NAME: the closing line; a failed check makes the test fail.
finish() {
  [ $failures -eq 0 ] || { echo "$1: $failures failure(s)"; exit 1; }
  echo "$1: all passed"
}
