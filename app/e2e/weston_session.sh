#!/usr/bin/env bash
# The program on weston, the reference Wayland compositor, headless, inside the D-Bus session that
# wayland_run.sh opened, with no tray host. Arguments: executable, artifacts.
# Debian's weston has no test protocols to type keys with, so Ctrl+W and Ctrl+Q are tested on mutter.
set -uo pipefail
exe=$1
artifacts=$2
mkdir -p "$artifacts"
. "$(dirname "$0")/support.sh"
. "$(dirname "$0")/wayland_support.sh"
export PENDRO_UPDATE_URL=http://127.0.0.1:9/pendro/latest.json

# --debug lets weston-screenshooter take pictures; no blanking of the screen while the test waits.
start_compositor "$tmp/weston.log" weston --backend=headless-backend.so --use-pixman --debug \
  --width=1280 --height=800 --idle-time=0

# shot FILE: a picture of the whole output. The screenshooter writes into the current folder.
shot() {
  mkdir -p "$tmp/shots" && rm -f "$tmp"/shots/*.png
  (cd "$tmp/shots" && timeout 10 weston-screenshooter) && mv "$tmp"/shots/*.png "$1"
}
# The desktop fades in after weston starts: it is painted once two pictures in a row agree.
desktop_settled() {
  [ -f "$tmp/desktop.png" ] && mv "$tmp/desktop.png" "$tmp/desktop-before.png"
  shot "$tmp/desktop.png" && [ -f "$tmp/desktop-before.png" ] &&
    [ "$(compare -metric AE "$tmp/desktop-before.png" "$tmp/desktop.png" null: 2>&1)" = 0 ]
}
wait_for 20 desktop_settled || fail "weston's desktop never settled"

start_program "$exe"

sleep 1
picture=$artifacts/weston.png
shot "$picture" || fail "weston-screenshooter took no picture"
# Where the picture differs from the empty desktop, below the panel (whose clock may have moved on).
box=$(convert "$tmp/desktop.png" "$picture" -crop 1280x760+0+40 +repage -compose difference -composite \
  -threshold 0 -format '%@' info: 2>/dev/null)
read -r w h x y < <(tr 'x+' '  ' <<<"$box")
# Inside it, less a margin for the window's shadow and title bar: the page as drawn.
if [ "${w:-0}" -gt 200 ] && [ "${h:-0}" -gt 300 ]; then
  convert "$picture" -crop "$((w - 60))x$((h - 100))+$((x + 30))+$((y + 40 + 70))" +repage "$tmp/page.png"
  spread=$(convert "$tmp/page.png" -format '%[fx:standard_deviation]' info:)
  colours=$(convert "$tmp/page.png" -format '%k' info:)
  if awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' && [ "$colours" -gt 4 ]; then
    pass "screenshot $picture shows the window drawn (${w}x$h changed, $colours colours inside)"
  else
    fail "the window in $picture looks blank (deviation $spread, $colours colours)"
  fi
else
  fail "screenshot $picture looks like the empty desktop (changed: '$box')"
fi

timeout 20 "$exe" --some-argument >"$tmp/second.log" 2>&1
second=$?
[ "$second" -eq 0 ] && pass "a second launch ends with status 0" || fail "a second launch ended with $second: $(cat "$tmp/second.log")"
shown_again() { [ "$(marks popover-shown)" -ge 2 ]; }
wait_for 10 shown_again && pass "the first instance shows its window again" || fail "the second launch did not reach the first"

# The settings view, through the program's own action: the test page starts a lot and opens it,
# which makes the window resizable and larger.
app_action open-settings
settings_sized() { [ "$(page_size)" = 760x640 ]; }
wait_for 10 settings_sized && pass "the settings view gives the page 760x640" || fail "the settings view gives the page $(page_size)"

quit_program

# Headless weston has no seat, so GDK (in the program and in WebKit's web process) finds no keyboard
# and says so: the test machine's lack, not the program's.
check_log_clean "$log" "on weston" "gdk_seat_get_keyboard: assertion 'GDK_IS_SEAT \\(seat\\)' failed"

if [ $failures -ne 0 ]; then
  echo "--- program output (weston)"; grep -v '^$' "$log" | tail -n 30
  echo "--- weston"; tail -n 10 "$tmp/weston.log"
  exit 1
fi
