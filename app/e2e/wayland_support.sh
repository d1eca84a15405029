# Sourced after support.sh by the sessions on a real Wayland compositor: the compositor itself,
# headless, and the check of the program's log.

# start_compositor LOG COMMAND...: starts a compositor that opens its socket in our own
# $XDG_RUNTIME_DIR (so no other test's socket is ever found), waits up to 30 s for it and points
# the program at it: Wayland only, no X server to fall back to. Exits when no socket comes.
start_compositor() {
  local log=$1; shift
  "$@" >"$log" 2>&1 &
  pids+=($!)
  compositor_pid=$!
  socket_found() {
    local s
    for s in "$XDG_RUNTIME_DIR"/wayland-*; do [ -S "$s" ] && { basename "$s"; return 0; }; done
    return 1
  }
  if ! wait_for 30 socket_found; then
    echo "the compositor did not start: $*"; tail -n 20 "$log"; exit 1
  fi
  export WAYLAND_DISPLAY XDG_SESSION_TYPE=wayland GDK_BACKEND=wayland
  WAYLAND_DISPLAY=$(socket_found)
  unset DISPLAY
}

# start_program EXE: starts the program, its output in $log and its id in $pid, with no tray host
# on the bus: the window must show on its own and be drawn, and the page must load.
marks() { grep -c "^pendro-startup $1 " "$log"; }
start_program() {
  log=$tmp/pendro.log
  PENDRO_TRACE_STARTUP=1 "$1" >"$log" 2>&1 &
  pid=$!
  drawn() { [ "$(marks popover-drawn)" -ge 1 ]; }
  if wait_for 40 drawn; then pass "without a tray host the window shows on its own and is drawn"
  else fail "without a tray host the window was never drawn"; fi
  wait_for 40 page_said snapshot-ok && pass "the page loaded and had its snapshot" || fail "the page never had its snapshot"
  page_size() { grep -o 'PENDRO-E2E page-size [0-9x]*' "$log" | tail -n1 | cut -d' ' -f3; }
  page_sized() { [ "$(page_size)" = 340x560 ]; }
  wait_for 10 page_sized && pass "the page is given 340x560" || fail "the page is given $(page_size), not 340x560"
}

# app_action NAME: one of the program's actions, activated over D-Bus as a desktop's shell does.
app_action() { timeout 10 gapplication action com.brovi.pendro "$1" || fail "the action $1 could not be sent"; }

# quit_program: stops the lot from elsewhere, as the command-line program would, then asks the
# program to quit; it must end with status 0.
quit_program() {
  printf '%s\n' '{"cmd":"stop","args":{}}' |
    "$(dirname "$exe")/pendro-driver" --db "$PENDRO_DB" --zone UTC --now "$(date +%s)" >"$tmp/stop.log" 2>&1
  app_action quit
  check_exit "$pid" "asked to quit, the program"
}

# log_complaints LOG [PATTERN]: the CRITICAL and WARNING lines GLib's logger wrote into LOG (GTK's,
# GDK's, GLib's and every library's on top of them), less those matching the extended regular
# expression PATTERN (complaints about the test machine itself).
log_complaints() {
  local lines
  lines=$(grep -E '(CRITICAL|WARNING) \*\*' "$1")
  if [ -n "${2:-}" ]; then lines=$(grep -Ev "$2" <<<"$lines"); fi
  [ -n "$lines" ] && printf '%s\n' "$lines"
}

# check_log_clean LOG WHAT [PATTERN]: one pass or fail for the log.
check_log_clean() {
  local complaints
  complaints=$(log_complaints "$1" "${3:-}")
  if [ -z "$complaints" ]; then pass "$2: no GTK or GLib warning in the program's log"
  else fail "$2: the program's log holds $(printf '%s\n' "$complaints" | head -n 3)"; fi
}
