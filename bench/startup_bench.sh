#!/usr/bin/env bash
# Start-up benchmark of the desktop program under Xvfb, with a stand-in tray host: the time from
# launching the process to the tray item's registration and to the page's first `snapshot` answer
# leaving the native side, the memory of the idle program (the main process and its WebKit helper
# processes) 3 s later, then how long the popover takes to be drawn after a click on the tray item
# (from the program receiving the click; and from the click's D-Bus call, Python's start included).
# Not a test: it prints numbers.
#
#   bash bench/startup_bench.sh [executable] [runs]     (default build/bin/pendro-desktop, 5 runs)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$here/build/bin/pendro-desktop}
runs=${2:-5}
[ -x "$exe" ] || { echo "startup_bench: $exe is missing (build first)" >&2; exit 1; }

. "$here/bench/support/desktop_session.sh"
desktop_bench_session 300 "$0" "$exe" "$runs"
tray=$here/app/e2e/tray.py

# kB of one process and its descendants: resident (RSS, shared pages counted in each) and
# proportional (PSS, shared pages split between the processes that map them).
memory() {
  echo "$(awk '/^VmRSS/ {print $2}' /proc/"$1"/status) $(family_sum "$1" status '/^VmRSS/ {print $2}')" \
    "$(family_sum "$1" smaps_rollup '/^Pss:/ {print $2}') $(family "$1" | wc -w)"
}

# await_mark NAME TRIES: the milestone's time once the program printed it (polled every 50 ms).
await_mark() {
  local at=
  for _ in $(seq "$2"); do
    at=$(awk -v m="$1" '$2 == m {print $3; exit}' "$home/err.log")
    [ -n "$at" ] && break
    sleep 0.05
  done
  echo "$at"
}

printf "%-4s %10s %12s %10s %10s %10s %6s %10s %10s   %s\n" run "tray (ms)" "snapshot (ms)" "main RSS" "all RSS" \
  "all PSS" procs "drawn (ms)" "click (ms)" "milestones (ms after launch)"
for run in $(seq "$runs"); do
  home=$tmp/home$run
  mkdir -p "$home/run" && chmod 700 "$home/run"
  export PENDRO_DB=$home/pendro.db XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config \
         XDG_CACHE_HOME=$home/cache XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home/run
  start=$(date +%s%3N)
  "$exe" 2>"$home/err.log" >/dev/null &
  pid=$!
  answered=$(await_mark first-snapshot-answered 300)
  if [ -z "$answered" ]; then
    echo "run $run: no snapshot answer within 15 s" >&2
    kill "$pid"; wait "$pid" 2>/dev/null || true
    continue
  fi
  sleep 3
  read -r main all pss procs < <(memory "$pid")
  tray_at=$(awk '/tray-registered/ {print $3; exit}' "$home/err.log")
  # A middle click on the tray item shows the popover.
  clicked=$(date +%s%3N)
  /usr/bin/python3 "$tray" middle-click >/dev/null 2>&1 || true
  drawn=$(await_mark popover-drawn 100)
  shown=$(awk '/popover-shown/ {print $3; exit}' "$home/err.log")
  awk -v r="$run" -v tr=$(( ${tray_at:-start} - start )) -v t=$((answered - start)) -v m="$main" -v a="$all" \
    -v p="$pss" -v n="$procs" -v d=$(( ${drawn:-0} - ${shown:-0} )) -v c=$(( ${drawn:-0} - clicked )) \
    'BEGIN { printf "%-4s %10d %12d %10.1f %10.1f %10.1f %6d %10d %10d   ", r, tr, t, m / 1024, a / 1024, p / 1024, n, d, c }'
  awk -v s="$start" '/^pendro-startup/ { printf "%s %d  ", $2, $3 - s } END { print "" }' "$home/err.log"
  kill "$pid"; wait "$pid" 2>/dev/null || true
done
