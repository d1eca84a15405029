# Sourced by the end-to-end sessions: a temporary home of the test's own, cleaned up on exit (by a
# signal too), the ok/FAIL report, polling, and the display and tray host the program needs.
exec 2>&1
tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
# bash runs no EXIT trap when a signal ends it: `timeout` ending a session, or Ctrl+C.
trap 'exit 143' TERM
trap 'exit 130' INT

failures=0
pass() { echo "ok   - $*"; }
fail() { echo "FAIL - $*"; failures=$((failures + 1)); }

# finish NAME [LABEL FILE]...: the session's closing line; on a failure, first the program's log
# ($log) and the tail of each other FILE under its LABEL, and a failing status.
finish() {
  local name=$1; shift
  if [ "$failures" -ne 0 ]; then
    echo "--- program output"; grep -v '^$' "$log" | tail -n 40
    while [ $# -ge 2 ]; do echo "--- $1"; tail -n 20 "$2"; shift 2; done
    echo "$name: $failures failure(s)"
    exit 1
  fi
  echo "$name: all passed"
}

# A home of its own: database, web storage, autostart, runtime files.
export PENDRO_DB=$tmp/pendro.db
export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache XDG_STATE_HOME=$tmp/state
export XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export PENDRO_PAGE_CONSOLE=1 NO_AT_BRIDGE=1 GTK_A11Y=none LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY

# wait_for SECONDS COMMAND...: polls every 0.2 s.
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}

# page_said TEXT: the test page wrote "PENDRO-E2E TEXT..." into the program's output ($log).
page_said() { grep -q "PENDRO-E2E $1" "$log"; }

# start_display [WxH]: an Xvfb display of the test's own (1280x800 unless given); exits when it
# does not start.
start_display() {
  exec 3>"$tmp/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x800}x24" -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  wait_for 10 test -s "$tmp/display" || { echo "Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
  export DISPLAY=:$(head -n1 "$tmp/display")
}

# mutter as the display's X11 window manager, drawing title bars as GNOME's X11 session does;
# exits when it does not take the screen.
start_mutter_x11() {
  mutter --x11 --replace --sm-disable >"$tmp/mutter.log" 2>&1 &
  pids+=($!)
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
  wait_for 20 wm_ready || { echo "mutter did not start"; tail -n 10 "$tmp/mutter.log"; exit 1; }
}

# A stand-in StatusNotifier watcher (python3-dbusmock), so that the tray item registers.
start_tray_host() {
  /usr/bin/python3 -m dbusmock org.kde.StatusNotifierWatcher /StatusNotifierWatcher org.kde.StatusNotifierWatcher \
    >"$tmp/watcher.log" 2>&1 &
  pids+=($!)
  wait_for 10 gdbus introspect --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher
  local mock="gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher"
  $mock --method org.freedesktop.DBus.Mock.AddMethod org.kde.StatusNotifierWatcher RegisterStatusNotifierItem s '' '' >/dev/null
  $mock --method org.freedesktop.DBus.Mock.AddProperty org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered '<true>' >/dev/null
  $mock --method org.freedesktop.DBus.Mock.AddProperty org.kde.StatusNotifierWatcher ProtocolVersion '<0>' >/dev/null
  $mock --method org.freedesktop.DBus.Mock.AddProperty org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems '<@as []>' >/dev/null
  # What a host's arrival sounds like on the bus, for a program that started without one.
  $mock --method org.freedesktop.DBus.Mock.EmitSignal org.kde.StatusNotifierWatcher StatusNotifierHostRegistered '' '@av []' >/dev/null
}

# A stand-in file manager (python3-dbusmock) that logs its ShowItems calls to $tmp/file-manager.log.
start_file_manager() {
  /usr/bin/python3 -m dbusmock -l "$tmp/file-manager.log" org.freedesktop.FileManager1 /org/freedesktop/FileManager1 \
    org.freedesktop.FileManager1 >/dev/null 2>&1 &
  pids+=($!)
  wait_for 10 gdbus introspect --session --dest org.freedesktop.FileManager1 --object-path /org/freedesktop/FileManager1
  gdbus call --session --dest org.freedesktop.FileManager1 --object-path /org/freedesktop/FileManager1 \
    --method org.freedesktop.DBus.Mock.AddMethod org.freedesktop.FileManager1 ShowItems ass '' '' >/dev/null
}

# check_exit PID WHAT: waits up to 15 s for the program to end; it must end with status 0.
check_exit() {
  local end=$((SECONDS + 15)) status
  while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.2; done
  if kill -0 "$1" 2>/dev/null; then
    fail "the program did not quit"
    kill "$1"
  else
    wait "$1"
    status=$?
    [ "$status" -eq 0 ] && pass "$2 exits with status 0" || fail "exit status $status"
  fi
}
