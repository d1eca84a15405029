#!/usr/bin/env bash
# Start-up benchmark of the desktop program under Xvfb: the time from launching the process to the
# page's first `snapshot` answer leaving the native side, and the memory of the idle program
# (the main process and its WebKit helper processes) 3 s later. Not a test: it prints numbers.
#
#   bash bench/startup_bench.sh [executable] [runs]     (default build/bin/pendro-desktop, 5 runs)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$here/build/bin/pendro-desktop}
runs=${2:-5}
[ -x "$exe" ] || { echo "startup_bench: $exe is missing (build first)" >&2; exit 1; }

if [ -z "${PENDRO_BENCH_INSIDE:-}" ]; then
  PENDRO_BENCH_INSIDE=1 exec timeout 300 dbus-run-session -- bash "$0" "$exe" "$runs"
fi

tmp=$(mktemp -d)
xvfb=
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$tmp/display") NO_AT_BRIDGE=1 PENDRO_TRACE_STARTUP=1
unset WAYLAND_DISPLAY

# kB of one process and its descendants: resident (RSS, shared pages counted in each) and
# proportional (PSS, shared pages split between the processes that map them).
memory() {
  local pids rss=0 pss=0 main_rss
  pids="$1 $(pgrep -P "$1" | tr '\n' ' ')"
  for p in $pids; do
    rss=$((rss + $(awk '/^VmRSS/ {print $2}' /proc/"$p"/status 2>/dev/null || echo 0)))
    pss=$((pss + $(awk '/^Pss:/ {print $2}' /proc/"$p"/smaps_rollup 2>/dev/null || echo 0)))
  done
  main_rss=$(awk '/^VmRSS/ {print $2}' /proc/"$1"/status)
  echo "$main_rss $rss $pss $(echo $pids | wc -w)"
}

printf "%-4s %12s %14s %14s %14s %6s   %s\n" run "start (ms)" "main RSS (MB)" "all RSS (MB)" "all PSS (MB)" procs \
  "milestones (ms after launch)"
for run in $(seq "$runs"); do
  home=$tmp/home$run
  mkdir -p "$home/run" && chmod 700 "$home/run"
  export PENDRO_DB=$home/pendro.db XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config \
         XDG_CACHE_HOME=$home/cache XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home/run
  start=$(date +%s%3N)
  "$exe" 2>"$home/err.log" >/dev/null &
  pid=$!
  answered=
  for _ in $(seq 300); do
    answered=$(awk '/first-snapshot-answered/ {print $3; exit}' "$home/err.log")
    [ -n "$answered" ] && break
    sleep 0.05
  done
  if [ -z "$answered" ]; then
    echo "run $run: no snapshot answer within 15 s" >&2
    kill "$pid"; wait "$pid" 2>/dev/null || true
    continue
  fi
  sleep 3
  read -r main all pss procs < <(memory "$pid")
  awk -v r="$run" -v t=$((answered - start)) -v m="$main" -v a="$all" -v p="$pss" -v n="$procs" \
    'BEGIN { printf "%-4s %12d %14.1f %14.1f %14.1f %6d   ", r, t, m / 1024, a / 1024, p / 1024, n }'
  awk -v s="$start" '/^pendro-startup/ { printf "%s %d  ", $2, $3 - s } END { print "" }' "$home/err.log"
  kill "$pid"; wait "$pid" 2>/dev/null || true
done
