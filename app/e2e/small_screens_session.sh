#!/usr/bin/env bash
# One screen of small_screens_run.sh, inside its D-Bus session. Arguments: executable, screen size
# (WxH), the stored settings size (may be empty), the desktop's font resolution in dots per inch
# (may be empty: none given). No tray host: the window shows on its own.
set -uo pipefail
exe=$1
screen=$2
stored=$3
dpi=${4:-}
. "$(dirname "$0")/support.sh"
export PENDRO_UPDATE_URL=http://127.0.0.1:9/pendro/latest.json
driver=$(dirname "$exe")/pendro-driver
margin=8

start_display "$screen"
start_mutter_x11

# The database exists (with its tables) before the program starts; the stored size goes straight in.
printf '%s\n' '{"cmd":"settings_set","args":{"key":"absence_minutes","value":"5"}}' |
  "$driver" --db "$PENDRO_DB" --zone UTC --now "$(date +%s)" >"$tmp/driver.log" 2>&1
setting() {
  /usr/bin/python3 -c 'import sqlite3, sys; print((sqlite3.connect(sys.argv[1]).execute("SELECT value FROM settings WHERE key = ?", ("expanded_window_size",)).fetchone() or [""])[0])' "$PENDRO_DB"
}
store_size() {
  /usr/bin/python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)", ("expanded_window_size", sys.argv[2]))
db.commit()' "$PENDRO_DB" "$1"
}
[ -z "$stored" ] || store_size "$stored"

# A settings daemon gives the desktop's text scale as the X session would (XSETTINGS Xft/DPI, in
# 1024ths of a dot per inch), before the program reads it.
if [ -n "$dpi" ]; then
  printf 'Xft/DPI %d\n' $((dpi * 1024)) >"$tmp/xsettingsd.conf"
  xsettingsd -c "$tmp/xsettingsd.conf" >"$tmp/xsettingsd.log" 2>&1 &
  xsettingsd_pid=$!
  pids+=($xsettingsd_pid)
  wait_for 10 grep -q 'Took ownership of selection' "$tmp/xsettingsd.log" || { echo "xsettingsd did not start"; cat "$tmp/xsettingsd.log"; exit 1; }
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

# The settings window opens for the n-th time, and closes, through the same actions the menus
# send; Ctrl+W as the user presses it.
opened=0 closed=0
open_settings() {
  opened=$((opened + 1))
  timeout 10 gapplication action com.brovi.pendro open-settings || { fail "the action open-settings could not be sent"; return 1; }
  opened_now() { [ "$(grep -c 'PENDRO-E2E opened' "$log")" -ge $opened ]; }
  wait_for 20 opened_now || { fail "the settings window did not open: $(grep -o 'open-failed.*' "$log" | head -n1)"; return 1; }
  sleep 1
}
closed_now() { [ "$(grep -c 'PENDRO-E2E closed' "$log")" -ge $closed ]; }
close_settings() {
  closed=$((closed + 1))
  timeout 10 gapplication action com.brovi.pendro close-window || fail "the action close-window could not be sent"
  wait_for 20 closed_now || fail "the settings window did not close"
}
close_with_keys() {
  closed=$((closed + 1))
  xdotool windowfocus --sync "$(visible | head -n1)" && xdotool key ctrl+w
  wait_for 20 closed_now || fail "Ctrl+W did not close the settings window"
}
# The size of the window's web view, "WxH", as the window manager sees it.
view_size() { xdotool getwindowgeometry "$(visible | head -n1)" | awk '/Geometry:/ {print $2}'; }
# The room the page last said it had, in its own pixels.
page_size() { grep -o 'PENDRO-E2E page-size [0-9x]*' "$log" | tail -n1 | awk '{print $3}'; }
title_bar() { xprop -id "$(visible | head -n1)" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ',' | awk '{print $3 + $4}'; }
# scaled LENGTH: a page length in window pixels at the desktop's text scale, rounded up (the page
# gets whole pixels of its own).
scaled() { awk -v l="$1" -v z="$zoom" 'BEGIN {v = l * z; r = int(v); if (r < v - 1e-6) r++; print r}'; }
zoom=$(awk -v d="${dpi:-96}" 'BEGIN {print d / 96}')
least() { [ "$1" -lt "$2" ] && echo "$1" || echo "$2"; }

# The popover gives the page its own 340 x 560 at any text scale, the window grown by it and kept
# within the work area less the margins; a screen too low cuts its height (the page scrolls).
want_h=$(least "$(scaled 560)" $((screen_h - 2 * margin - $(title_bar))))
popover_sized() { [ "$(view_size)" = "$(scaled 340)x$want_h" ]; }
wait_for 10 popover_sized && pass "at a text scale of $zoom the popover's window is $(view_size)" \
  || fail "at a text scale of $zoom the popover's window is $(view_size), not $(scaled 340)x$want_h"
read -r left top right bottom <<<"$(frame)"
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le "$screen_w" ] && [ "$bottom" -le "$screen_h" ] \
  && pass "the popover's frame ($left $top $right $bottom) lies on the $screen screen" \
  || fail "the popover's frame ($left $top $right $bottom) leaves the $screen screen"
page_wide() { [ "$(page_size | cut -dx -f1)" = 340 ]; }
wait_for 5 page_wide && pass "the popover's page is $(page_size) of its own pixels" \
  || fail "the popover's page is $(page_size), not 340 wide"

# The settings window: the page size asked for (stored, else 760 x 640) at the text scale, its whole
# frame within the screen less the margins, cut where the screen is too small.
wanted_w=${stored%x*} wanted_h=${stored#*x}
[ -n "$stored" ] || { wanted_w=760 wanted_h=640; }
if open_settings; then
  # The window may still be growing a step or two on a busy machine: the size counts once it rests.
  want="$(least "$(scaled "$wanted_w")" $((screen_w - 2 * margin)))x$(least "$(scaled "$wanted_h")" $((screen_h - 2 * margin - $(title_bar))))"
  view_is_wanted() { [ "$(view_size)" = "$want" ]; }
  wait_for 5 view_is_wanted || true
  extents=$(xprop -id "$(visible | head -n1)" _NET_FRAME_EXTENTS)
  inside && pass "the settings window's whole frame ($(frame)) lies within $screen less $margin on each side ($extents)" \
    || fail "the settings window's frame ($(frame)) leaves $screen less $margin on each side ($extents; $(grep -o 'prepared.*' "$log" | head -n1))"
  [ "$(view_size)" = "$want" ] && pass "the settings window's web view is $want ($wanted_w x $wanted_h at a text scale of $zoom)" \
    || fail "the settings window's web view is $(view_size), not $want ($wanted_w x $wanted_h at a text scale of $zoom)"
  if [ "$(scaled "$wanted_h")" -gt $((screen_h - 2 * margin - $(title_bar))) ]; then
    read -r _ top _ bottom <<<"$(frame)"
    [ "$top" -eq $margin ] && [ "$bottom" -eq $((screen_h - margin)) ] && pass "the frame takes the screen's height less the margins" \
      || fail "the frame runs from $top to $bottom on a screen $screen_h high"
  fi
  page_want="$(least "$wanted_w" $(((screen_w - 2 * margin) * 96 / ${dpi:-96})))x$(least "$wanted_h" $(((screen_h - 2 * margin - $(title_bar)) * 96 / ${dpi:-96})))"
  page_is_wanted() { [ "$(page_size)" = "$page_want" ]; }
  wait_for 5 page_is_wanted && pass "the settings page is $(page_size) of its own pixels" \
    || fail "the settings page is $(page_size) of its own pixels, not $page_want"
fi

# Closed without a resize: the preference stays what it was.
close_settings
[ "$(setting)" = "$stored" ] && pass "closed untouched, the stored size stays '$stored'" \
  || fail "closed untouched, the stored size became '$(setting)' (was '$stored')"

# Only the width changed by hand, the height left as the screen cut it, then Ctrl+W: the width is
# stored with the height asked for, and the next opening takes it, within the margins.
if [ -z "$dpi" ] && open_settings; then
  width=$(least 900 $((screen_w - 2 * margin)))
  [ "$(view_size | cut -dx -f1)" = "$width" ] && width=800
  height=$(view_size | cut -dx -f2)
  xdotool windowsize "$(visible | head -n1)" "$width" "$height"
  widened() { [ "$(view_size)" = "${width}x$height" ]; }
  wait_for 5 widened || fail "the settings window could not be widened: $(view_size)"
  close_with_keys
  [ "$(setting)" = "${width}x$wanted_h" ] && pass "a width given by hand under a cut height is stored as ${width}x$wanted_h" \
    || fail "after widening to ${width}x$height the stored size is '$(setting)', not ${width}x$wanted_h"
  if open_settings; then
    inside && [ "$(view_size | cut -dx -f1)" = "$width" ] && pass "reopened $(view_size), its frame ($(frame)) within the margins" \
      || fail "reopened $(view_size), its frame ($(frame)) on $screen"
    close_settings
  fi
  # Where the screen leaves the page under 560 high, a user who makes it 560 high has the window
  # manager push the frame past the margins; the popover then comes back within them.
  if [ $((screen_h - 2 * margin - $(title_bar))) -lt 560 ] && open_settings; then
    xdotool windowsize "$(visible | head -n1)" "$width" 560
    heightened() { [ "$(view_size)" = "${width}x560" ]; }
    wait_for 5 heightened || fail "the settings window could not be made 560 high: $(view_size)"
    close_with_keys
    [ "$(setting)" = "${width}x560" ] && pass "a height of 560 given by hand is stored (${width}x560)" \
      || fail "after the resize to ${width}x560 the stored size is '$(setting)'"
    sleep 0.5
    inside && pass "the popover's frame ($(frame)) is back within the margins" \
      || fail "the popover's frame ($(frame)) leaves $screen less $margin on each side"
  fi
  store_size "$stored"  # as it was, for what follows
fi

# A size the user gives it is stored: the page's size, whatever the title bar and the text scale.
room_for_resize() { [ -n "$stored" ] || { [ -n "$dpi" ] && [ "$(scaled 700)" -le $((screen_h - 2 * margin - $(title_bar))) ]; }; }
if room_for_resize && open_settings; then
  xdotool windowsize "$(visible | head -n1)" "$(scaled 900)" "$(scaled 700)"
  page_resized() { [ "$(view_size)" = "$(scaled 900)x$(scaled 700)" ]; }
  wait_for 5 page_resized || fail "the settings window could not be resized: $(view_size)"
  close_settings
  [ "$(setting)" = "900x700" ] && pass "a size the user gave is stored (900x700)" || fail "after the user's resize the stored size is '$(setting)'"
fi

# set_dpi DPI: the settings daemon gives a new font resolution, as when the user changes the text
# scale while the program runs.
set_dpi() {
  printf 'Xft/DPI %d\n' $(($1 * 1024)) >"$tmp/xsettingsd.conf"
  kill -HUP "$xsettingsd_pid"
  zoom=$(awk -v d="$1" 'BEGIN {print d / 96}')
}
# The smallest web view the window manager is asked to keep, "WxH".
least_hint() { xprop -id "$(visible | head -n1)" WM_NORMAL_HINTS | awk '/minimum size/ {print $(NF - 2) "x" $NF}'; }

# The text scale changed while the settings show: they follow at once, the page keeping its size
# and its minimum; the popover they shrink back to takes its own size for the scale of the moment.
if [ "$screen" = 1366x768 ] && [ -n "$dpi" ]; then
  room_h=$((screen_h - 2 * margin - $(title_bar)))
  settings_follow() {
    local d=$1 want least_want page_want
    set_dpi "$d"
    want="$(least "$(scaled 760)" $((screen_w - 2 * margin)))x$(least "$(scaled 640)" $room_h)"
    settings_sized() { [ "$(view_size)" = "$want" ]; }
    wait_for 10 settings_sized && pass "set to $d dpi while the settings show, their web view is $want" \
      || fail "set to $d dpi while the settings show, their web view is $(view_size), not $want"
    least_want="$(scaled 640)x$(least "$(scaled 560)" $room_h)"
    [ "$(least_hint)" = "$least_want" ] && pass "and their minimum $least_want" \
      || fail "at $d dpi the settings' minimum is $(least_hint), not $least_want"
    page_want="760x$(least 640 $((room_h * 96 / d)))"
    page_follows() { [ "$(page_size)" = "$page_want" ]; }
    wait_for 5 page_follows && pass "and their page $page_want" || fail "at $d dpi the settings page is $(page_size), not $page_want"
    close_with_keys
    want_h=$(least "$(scaled 560)" $room_h)
    wait_for 10 popover_sized && pass "closed with Ctrl+W, the popover's window is $(view_size) at $d dpi" \
      || fail "closed with Ctrl+W at $d dpi, the popover's window is $(view_size), not $(scaled 340)x$want_h"
    wait_for 5 page_wide && pass "and its page $(page_size)" || fail "closed at $d dpi, the popover's page is $(page_size)"
  }
  open_settings && settings_follow 96
  open_settings && settings_follow 144
  [ "$(setting)" = "$stored" ] && pass "the stored size stays '$stored'" || fail "the stored size became '$(setting)'"

  # The text scale changed while the settings close: a moment after Ctrl+W (before the closing
  # reads the window), and while the window shrinks back. Nothing the user did is stored, and the
  # popover ends at its size for the new scale.
  for delay in 0 0.1 0.2 0.3; do
    set_dpi 144
    want_h=$(least "$(scaled 560)" $room_h)
    wait_for 10 popover_sized || fail "back at 144 dpi the popover's window is $(view_size)"
    open_settings || continue
    closed=$((closed + 1))
    xdotool windowfocus --sync "$(visible | head -n1)" && xdotool key ctrl+w
    sleep "$delay"
    set_dpi 96
    wait_for 20 closed_now || fail "Ctrl+W did not close the settings window"
    want_h=$(least "$(scaled 560)" $room_h)
    # Long enough for a window that took the scale and then lost it to a late step to show it.
    sleep 0.5
    wait_for 10 popover_sized && pass "96 dpi $delay s after Ctrl+W: the popover's window is $(view_size)" \
      || fail "96 dpi $delay s after Ctrl+W: the popover's window is $(view_size), not $(scaled 340)x$want_h"
    wait_for 5 page_wide || fail "96 dpi $delay s after Ctrl+W: the popover's page is $(page_size), not 340 wide"
    [ "$(setting)" = "$stored" ] && pass "and the stored size stays '$stored'" \
      || fail "96 dpi $delay s after Ctrl+W: the stored size became '$(setting)'"
    store_size "$stored"
  done

  # Shrunk by hand as far as they go at a scale the pixels do not divide: the smallest size is kept.
  for d in 110 100 115; do
    set_dpi "$d"
    want_h=$(least "$(scaled 560)" $room_h)
    wait_for 10 popover_sized || fail "at $d dpi the popover's window is $(view_size), not $(scaled 340)x$want_h"
    wait_for 5 page_wide || fail "at $d dpi the popover's page is $(page_size), not 340 wide"
    open_settings || continue
    xdotool windowsize "$(visible | head -n1)" 200 200
    smallest() { [ "$(view_size)" = "$(scaled 640)x$(scaled 560)" ]; }
    wait_for 5 smallest && pass "at $d dpi the settings shrink to $(view_size) and no further" \
      || fail "at $d dpi the settings shrink to $(view_size), not $(scaled 640)x$(scaled 560)"
    close_with_keys
    [ "$(setting)" = 640x560 ] && pass "at $d dpi the smallest settings size is stored as 640x560" \
      || fail "at $d dpi the smallest settings size is stored as '$(setting)', not 640x560"
    store_size "$stored"
  done
fi

# The desktop's text scale changes while the program runs: the popover follows it.
if [ -n "$dpi" ]; then
  set_dpi 96
  want_h=$(least 560 $((screen_h - 2 * margin - $(title_bar))))
  wait_for 10 popover_sized && pass "back at a text scale of 1 the popover's window is $(view_size)" \
    || fail "back at a text scale of 1 the popover's window is $(view_size), not 340x$want_h"
  wait_for 5 page_wide && pass "and its page $(page_size)" || fail "back at a text scale of 1 the popover's page is $(page_size)"
fi

printf '%s\n' '{"cmd":"stop","args":{}}' | "$driver" --db "$PENDRO_DB" --zone UTC --now "$(date +%s)" >/dev/null 2>&1
timeout 10 gapplication action com.brovi.pendro quit
check_exit "$pid" "asked to quit, the program"
finish "app/e2e/small-screens $screen" mutter "$tmp/mutter.log"
