#!/usr/bin/env bash
# One run of gnome_x11_run.sh, inside its D-Bus session. Argument: the executable. mutter and the
# program share the desktop's settings through a keyfile in the test's own home, so that the test
# can change mutter's overview key (org.gnome.mutter overlay-key) as a user would with gsettings.
set -uo pipefail
exe=$1
. "$(dirname "$0")/support.sh"
export PENDRO_UPDATE_URL=http://127.0.0.1:9/pendro/latest.json
export GSETTINGS_BACKEND=keyfile
driver=$(dirname "$exe")/pendro-driver
# drive COMMAND [SECONDS_AGO]: one command through the driver, at that time.
drive() { printf '%s\n' "$1" | "$driver" --db "$PENDRO_DB" --zone UTC --now "$(($(date +%s) - ${2:-0}))" 2>&1; }

start_display
start_mutter_x11
[ "$(gsettings get org.gnome.mutter overlay-key)" = "'Super_L'" ] || fail "mutter's overview key is not GNOME's default: $(gsettings get org.gnome.mutter overlay-key)"

# A lot worked on a moment ago, now stopped: Super+K then Enter starts it again.
drive '{"cmd":"start","args":{"request":{"name":"Relecture GNOME"}}}' 600 >"$tmp/driver.log"
drive '{"cmd":"stop","args":{}}' 60 >>"$tmp/driver.log"
grep -q '"err"' "$tmp/driver.log" && fail "the driver could not prepare the lot: $(cat "$tmp/driver.log")"
running() { drive '{"cmd":"snapshot","args":{}}' | grep -q '"state":"running"'; }

log=$tmp/pendro.log
"$exe" >"$log" 2>&1 &
pid=$!
# told STATE: the last thing the page was told of the chord, as the Shortcuts tab reads it.
told() { [ "$(grep -o 'PENDRO-E2E shortcuts .*' "$log" | tail -n1)" = "PENDRO-E2E shortcuts $1" ]; }
last_told() { grep -o 'PENDRO-E2E shortcuts .*' "$log" | tail -n1; }
# A change in the database makes the page read the settings again, as the settings screen does.
nudge() { drive "{\"cmd\":\"settings_set\",\"args\":{\"key\":\"absence_minutes\",\"value\":\"$1\"}}" >/dev/null; }
# keycode KEYSYM: its key in the display's keymap.
keycode() {
  python3 -c 'import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XStringToKeysym.restype = ctypes.c_ulong
display = ctypes.c_void_p(x.XOpenDisplay(None))
print(x.XKeysymToKeycode(display, ctypes.c_ulong(x.XStringToKeysym(sys.argv[1].encode()))) if display else 0)' "$1"
}
# Each Super key is typed by its keycode: typed by name, Super_R also holds the first key xdotool
# finds for its modifier, the left one, and a chord that should be kept away would arrive through it.
declare -A super=([left]=$(keycode Super_L) [right]=$(keycode Super_R))
[ "${super[left]}" -gt 0 ] && [ "${super[right]}" -gt 0 ] && [ "${super[left]}" != "${super[right]}" ] \
  || fail "the display's keymap has no left and right Super keys of their own: ${super[*]}"
# chord SIDE: the chord as the user types it with that Super key (left or right), keys pressed and
# released one after the other.
chord() { xdotool key --delay 150 "${super[$1]}+k"; sleep 0.3; xdotool key Return; }
wait_for 40 page_said 'shortcuts ' || fail "the page never read the settings: $(grep -o 'PENDRO-E2E shortcuts-failed.*' "$log")"

if told 'available=true kept-super=left'; then
  pass "under mutter with its default overview key (Super_L) the page is told that the desktop keeps the left Super key"
else
  fail "under mutter with its default overview key the page was told '$(last_told)'"
fi

# overview KEY KEPT WHAT: the user sets mutter's overview key with gsettings; the next read of the
# settings (no restart) must tell the page which Super key is kept (left, right or null).
nudges=10
overview() {
  gsettings set org.gnome.mutter overlay-key "$1"
  nudge $((nudges += 5))
  if wait_for 20 told "available=true kept-super=$2"; then pass "$3"; else fail "$3: the page was told '$(last_told)'"; fi
  sleep 1
}
# arrives SIDE WHAT / kept_away SIDE WHAT: the chord typed with that Super key (left or right)
# starts the last lot again, or never reaches the program.
arrives() {
  chord "$1"
  wait_for 10 running && pass "$2" || fail "$2: the chord did nothing: $(grep -o 'pendro : .*' "$log" | tail -n1)"
  drive '{"cmd":"stop","args":{}}' >/dev/null
}
kept_away() {
  chord "$1"
  sleep 2
  running && fail "$2: the chord reached the program" || pass "$2"
  # Stopped either way, so that a chord that did arrive cannot pass the next check.
  drive '{"cmd":"stop","args":{}}' >/dev/null
}

# The user frees the key as the tab says; then gives it back, and mutter's grab of the left key
# takes the chord typed with it, not the one typed with the right key.
overview '' null "with the overview key cleared the page is told that Super+K can work"
arrives left "with the overview key cleared, Super+K then Enter starts the last lot again"
overview Super_L left "the overview key given back, the page is told again that the desktop keeps the left Super key"
kept_away left "while mutter keeps the left Super key, its Super+K then Enter does not reach the program (what the tab explains)"
arrives right "while mutter keeps the left Super key, the right one's Super+K then Enter starts the lot"
# The key on the right, or written with a modifier (which mutter drops).
overview Super_R right "with the overview key Super_R the page is told that the desktop keeps the right Super key"
kept_away right "with the overview key Super_R, mutter keeps the right Super key: its chord does not arrive"
arrives left "with the overview key Super_R, the left Super key's chord starts the lot"
overview '<Alt>Super_L' left "with the overview key <Alt>Super_L the page is told that the desktop keeps the left Super key"
kept_away left "with the overview key <Alt>Super_L, mutter keeps the left Super key: its chord does not arrive"
arrives right "with the overview key <Alt>Super_L, the right Super key's chord starts the lot"

drive '{"cmd":"stop","args":{}}' >/dev/null
timeout 10 gapplication action com.brovi.pendro quit
check_exit "$pid" "asked to quit, the program"
finish "app/e2e/gnome-x11" mutter "$tmp/mutter.log"
