#!/usr/bin/env bash
# One screen of small_screens_run.sh, inside its D-Bus session. Arguments: executable, screen size
# (WxH), the stored settings size (may be empty). No tray host: the window shows on its own.
set -uo pipefail
exe=$1
screen=$2
stored=$3
. "$(dirname "$0")/support.sh"
export PENDRO_UPDATE_URL=http://127.0.0.1:9/pendro/latest.json
driver=$(dirname "$exe")/pendro-driver
margin=8

start_display "$screen"
mutter --x11 --replace --sm-disable >"$tmp/mutter.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 20 wm_ready || { echo "mutter did not start"; tail -n 10 "$tmp/mutter.log"; exit 1; }

# The database exists (with its tables) before the program starts; the stored size goes straight in.
printf '%s\n' '{"cmd":"settings_set","args":{"key":"absence_minutes","value":"5"}}' |
  "$driver" --db "$PENDRO_DB" --zone UTC --now "$(date +%s)" >"$tmp/driver.log" 2>&1
setting() {
  /usr/bin/python3 -c 'import sqlite3, sys; print((sqlite3.connect(sys.argv[1]).execute("SELECT value FROM settings WHERE key = ?", ("expanded_window_size",)).fetchone() or [""])[0])' "$PENDRO_DB"
}
if [ -n "$stored" ]; then
  /usr/bin/python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)", ("expanded_window_size", sys.argv[2]))
db.commit()' "$PENDRO_DB" "$stored"
fi

log=$tmp/pendro.log
"$exe" >"$log" 2>&1 &
pid=$!
visible() { xdotool search --onlyvisible --name '^Pendro$'; }
wait_for 40 visible || fail "the window never showed"
wait_for 40 page_said snapshot-ok || fail "the page never had its snapshot"

# frame: the window's whole frame on the screen, "left top right bottom", title bar included.
frame() {
  local win geometry extents
  win=$(visible | head -n1)
  geometry=$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}')
  extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ',')
  read -r x y w h <<<"$geometry"
  read -r l r t b <<<"${extents:-0 0 0 0}"
  echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}
read -r screen_w screen_h <<<"$(tr x ' ' <<<"$screen")"
inside() {
  read -r left top right bottom <<<"$(frame)"
  [ "$left" -ge $margin ] && [ "$top" -ge $margin ] && [ "$right" -le $((screen_w - margin)) ] && [ "$bottom" -le $((screen_h - margin)) ]
}

timeout 10 gapplication action com.brovi.pendro open-settings || fail "the action open-settings could not be sent"
if wait_for 20 page_said opened; then
  sleep 1
  extents=$(xprop -id "$(visible | head -n1)" _NET_FRAME_EXTENTS)
  inside && pass "the settings window's whole frame ($(frame)) lies within $screen less $margin on each side ($extents)" \
    || fail "the settings window's frame ($(frame)) leaves $screen less $margin on each side ($extents; $(grep -o 'prepared.*' "$log" | head -n1))"
  # Every screen here is lower than the wanted frame: it takes the whole height the margins leave.
  read -r _ top _ bottom <<<"$(frame)"
  [ "$top" -eq $margin ] && [ "$bottom" -eq $((screen_h - margin)) ] && pass "the frame takes the screen's height less the margins" \
    || fail "the frame runs from $top to $bottom on a screen $screen_h high"
else
  fail "the settings window did not open: $(grep -o 'open-failed.*' "$log" | head -n1)"
fi

# Closed without a resize: the preference stays what it was.
timeout 10 gapplication action com.brovi.pendro close-window || fail "the action close-window could not be sent"
wait_for 20 page_said closed || fail "the settings window did not close"
[ "$(setting)" = "$stored" ] && pass "closed untouched, the stored size stays '$stored'" \
  || fail "closed untouched, the stored size became '$(setting)' (was '$stored')"

# A size the user gives it is stored: the page's size, whatever the title bar.
if [ -n "$stored" ]; then
  timeout 10 gapplication action com.brovi.pendro open-settings
  reopened() { [ "$(grep -c 'PENDRO-E2E opened' "$log")" -ge 2 ]; }
  wait_for 20 reopened || fail "the settings window did not open again"
  sleep 1
  xdotool windowsize "$(visible | head -n1)" 900 700
  page_resized() { xdotool getwindowgeometry "$(visible | head -n1)" | grep -q 'Geometry: 900x700'; }
  wait_for 5 page_resized || fail "the settings window could not be resized: $(xdotool getwindowgeometry "$(visible | head -n1)")"
  timeout 10 gapplication action com.brovi.pendro close-window
  closed_again() { [ "$(grep -c 'PENDRO-E2E closed' "$log")" -ge 2 ]; }
  wait_for 20 closed_again || fail "the settings window did not close again"
  [ "$(setting)" = "900x700" ] && pass "a size the user gave is stored (900x700)" || fail "after the user's resize the stored size is '$(setting)'"
fi

printf '%s\n' '{"cmd":"stop","args":{}}' | "$driver" --db "$PENDRO_DB" --zone UTC --now "$(date +%s)" >/dev/null 2>&1
timeout 10 gapplication action com.brovi.pendro quit
check_exit "$pid" "asked to quit, the program"
finish "app/e2e/small-screens $screen" mutter "$tmp/mutter.log"
