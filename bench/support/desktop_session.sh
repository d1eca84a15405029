# Sourced by the desktop benchmarks: their own session bus, the end-to-end test's display, stand-in
# tray host and temporary home, and sums over the program's processes.

# desktop_bench_session LIMIT SCRIPT ARGS...: reruns SCRIPT inside a session bus of its own (the bus
# daemon's chatter stays out of the figures) for at most LIMIT seconds; inside it, starts the display
# and the tray host and asks the program for its start-up milestones.
desktop_bench_session() {
  local limit=$1
  shift
  if [ -z "${PENDRO_BENCH_INSIDE:-}" ]; then
    PENDRO_BENCH_INSIDE=1 exec timeout "$limit" dbus-run-session -- bash "$@" 2>/dev/null
  fi
  . "$here/app/e2e/support.sh"
  start_display
  start_tray_host
  export PENDRO_TRACE_STARTUP=1
}

# The process and all its descendants.
family() {
  local all=$1 next=$1 kids
  while [ -n "$next" ]; do
    kids=$(for p in $next; do pgrep -P "$p"; done | tr '\n' ' ')
    all="$all $kids"
    next=$kids
  done
  echo $all
}

# family_sum PID FILE PROGRAM: the awk program's number from /proc/<p>/FILE, summed over the family.
family_sum() {
  local total=0 p
  for p in $(family "$1"); do
    total=$((total + $(awk "$3" /proc/"$p"/"$2" 2>/dev/null || echo 0)))
  done
  echo $total
}
