#!/usr/bin/env bash
# The end-to-end sessions keep a throwaway home (and the update session a release key with its
# password) in a temporary folder: it goes when `timeout` ends a session or the user interrupts
# it, not only when the session ends by itself. Argument: the repository.
set -uo pipefail
repo=$1
. "$(dirname "$0")/support/shell_checks.sh"

for signal in TERM INT; do
  left=$(timeout -s "$signal" 2 bash -c '. "$1"; echo "$tmp"; sleep 30' session "$repo/app/e2e/support.sh")
  if [ -z "$left" ]; then
    fail "SIG$signal: the session made no temporary folder"
  elif [ -e "$left" ]; then
    fail "SIG$signal: the session left $left behind"
    rm -rf "$left"
  else
    pass "a session ended by SIG$signal removes its temporary folder"
  fi
done

finish e2e_cleanup_test
