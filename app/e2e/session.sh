#!/usr/bin/env bash
# The end-to-end steps, inside the D-Bus session that run.sh opened. Arguments: executable, artifacts.
set -uo pipefail
exe=$1
artifacts=$2
mkdir -p "$artifacts"
. "$(dirname "$0")/support.sh"
# A release feed on a closed loopback port: the page's update check fails at once, offline.
export PENDRO_UPDATE_URL=http://127.0.0.1:9/pendro/latest.json

visible() { xdotool search --onlyvisible --name '^Pendro$'; }
tray() { /usr/bin/python3 "$(dirname "$0")/tray.py" "$@"; }

# --- Display, and no tray host yet ---------------------------------------------------------------
start_display
# The program starts in a Wayland session's stand-ins with no tray host; the host then appears.
. "$(dirname "$0")/without_tray_host.sh"

# --- Start -------------------------------------------------------------------------------------
# A desktop with no application for folders and no file manager on the bus: the program's data
# folders hold none, and the system's are swapped for an empty one. The user's folders exist
# already, as on a desktop, so that GIO sees an application installed there later at once.
mkdir -p "$tmp/no-applications" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
log=$tmp/pendro.log
XDG_DATA_DIRS=$tmp/no-applications "$exe" >"$log" 2>&1 &
pid=$!

if wait_for 40 page_said "snapshot-"; then pass "the page loaded and asked for the snapshot"; else fail "no snapshot call from the page"; fi
page_said "shim object" && pass "the page script sees window.__PENDRO__" || fail "no __PENDRO__ in the page"
page_said 'snapshot-ok' && pass "snapshot answered: $(grep -o 'snapshot-ok.*' "$log" | head -n1)" \
  || fail "snapshot did not answer: $(grep -o 'snapshot-failed.*' "$log" | head -n1)"
page_said 'version 1.1.1' && pass "application version 1.1.1" || fail "application version"
page_said 'grant-refused' && pass "an operation outside the grant is refused" || fail "grant not enforced"
page_said 'unknown-refused' && pass "an unknown command is refused" || fail "unknown command answered"
wait_for 10 page_said 'update-check-failed' && pass "an unreachable release feed is reported: $(grep -o 'update-check-failed.*' "$log" | head -n1)" \
  || fail "the update check did not report the unreachable feed"
reveal_failure="Le gestionnaire de fichiers n'a pas pu s'ouvrir : aucune application n'est choisie pour ouvrir les dossiers."
page_said "reveal-first-failed {\"code\":\"open_failed\",\"message\":\"$reveal_failure\",\"path\":\"$PENDRO_DB\",\"reason\":\"no_folder_app\"}" \
  && pass "with no file manager and no application for folders, database_reveal answers open_failed" \
  || fail "database_reveal on a desktop without a file manager: $(grep -o 'reveal-first.*' "$log" | head -n1)"
page_said 'inline-script-ran' && fail "an inline script ran despite the policy" || pass "the inline script was blocked by the policy"

# The program's own process draws in software and loads no GL driver; the web view's helper,
# which draws with EGL, is started with the environment as it was given.
if grep -qE '/dri/|libEGL_mesa|libGLX_mesa' "/proc/$pid/maps"; then fail "the program's process loaded a GL driver"
else pass "the program's process loads no GL driver"; fi
web=$(pgrep -P "$pid" WebKitWebProces | head -n1)
if [ -z "$web" ]; then fail "no web process found"
elif tr '\0' '\n' <"/proc/$web/environ" | grep -qE '^(GDK_GL|__EGL_VENDOR_LIBRARY_FILENAMES)='; then
  fail "the web process inherited the program's graphics settings"
else pass "the web process is started with the environment unchanged"; fi

if visible >/dev/null 2>&1; then fail "the window is visible at start"; else pass "the window is hidden at start"; fi

# --- Second launch -----------------------------------------------------------------------------
timeout 20 "$exe" --some-argument a-file >"$tmp/second.log" 2>&1
second=$?
[ "$second" -eq 0 ] && pass "a second launch (with arguments, ignored) ends with status 0" \
  || fail "a second launch ended with $second: $(cat "$tmp/second.log")"
kill -0 "$pid" 2>/dev/null && pass "the first instance keeps running" || fail "the first instance is gone"
if wait_for 10 visible; then pass "the second launch showed the popover"; else fail "the popover did not show"; fi
win=$(visible 2>/dev/null | head -n1)
if [ -n "$win" ]; then
  geometry=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')
  [ "$geometry" = "340x560" ] && pass "the popover is 340x560" || fail "the popover is $geometry"
fi

sleep 1
shot=$artifacts/popover.png
import -window root "$shot"
spread=$(convert "$shot" -format '%[fx:standard_deviation]' info: 2>/dev/null || echo 0)
colours=$(convert "$shot" -format '%k' info: 2>/dev/null || echo 0)
if awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' && [ "$colours" -gt 4 ]; then
  pass "screenshot $shot is not blank ($colours colours)"
else
  fail "screenshot $shot looks blank (deviation $spread, $colours colours)"
fi

# --- Tooltips ----------------------------------------------------------------------------------
# GTK draws a tooltip as a window of its own, of the tooltip type, mapped while it shows.
tooltip_shown() {
  local id
  for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && xwininfo -id "$id" | grep -q IsViewable && return 0
  done
  return 1
}
if [ -n "$win" ]; then
  xdotool mousemove --window "$win" 60 120 && sleep 0.2 && xdotool mousemove --window "$win" 70 125
  wait_for 5 tooltip_shown && pass "a control's title shows as a tooltip" || fail "no tooltip over a titled control"
  # Clicked as a hand clicks, the pointer trembling by a pixel between press and release; the page
  # puts another view in the control's place.
  tremble_click() { xdotool mousedown 1 && sleep 0.05 && xdotool mousemove_relative 1 0 && sleep 0.05 && xdotool mouseup 1; }
  tremble_click
  wait_for 5 page_said 'view-opened' || fail "the click did not open the view"
  sleep 1.5
  if tooltip_shown; then
    import -window root "$artifacts/tooltip-left-behind.png"
    fail "the pressed control's tooltip stays over the view it opened"
  else
    pass "the pressed control's tooltip leaves with the view it opened"
  fi
  xdotool mousemove --window "$win" 70 320 && sleep 0.2 && xdotool mousemove --window "$win" 75 325
  wait_for 5 tooltip_shown && pass "moved onto another control, its tooltip shows" || fail "no tooltip over a control after the click"
  # Pressed, this one changes its title: the old one must not come back as its tooltip.
  tremble_click
  wait_for 5 page_said 'retitled' || fail "the click did not change the control's title"
  sleep 1.5
  if tooltip_shown; then
    import -window root "$artifacts/tooltip-old-title.png"
    fail "the pressed control's old title stays as its tooltip"
  else
    pass "the pressed control's old title leaves with the press"
  fi
  # Out of the window, into a corner of the screen it does not reach.
  xdotool mousemove 1270 790
fi

# --- Tray item and its menu --------------------------------------------------------------------
if wait_for 10 tray props; then
  pass "the tray item registered: $(tray props | tr '\n' ' ')"
  labels=$(tray labels | tr '\n' '|')
  [ "$labels" = "Ouvrir Pendro|Réglages…|Quitter Pendro|" ] && pass "the tray menu reads $labels" \
    || fail "the tray menu reads $labels"
  xdotool search --onlyvisible --name '^Pendro$' | while read -r w; do xdotool windowunmap "$w"; done
  tray click "Ouvrir Pendro"
  wait_for 10 visible && pass "Ouvrir Pendro shows the popover" || fail "Ouvrir Pendro did not show the popover"
  xdotool search --onlyvisible --name '^Pendro$' | while read -r w; do xdotool windowunmap "$w"; done
  tray middle-click
  wait_for 10 visible && pass "a middle click on the icon shows the popover" || fail "a middle click did not show the popover"
  # An application for folders appears (Réglages… makes the page reveal the database again).
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$tmp/folders-opened" >"$tmp/folders.sh" && chmod +x "$tmp/folders.sh"
  printf '[Desktop Entry]\nType=Application\nName=Folders\nExec=%s %%U\nMimeType=inode/directory;\n' "$tmp/folders.sh" \
    >"$XDG_DATA_HOME/applications/e2e-folders.desktop"
  printf '[Default Applications]\ninode/directory=e2e-folders.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
  sleep 1
  # A tooltip showing when the program changes the view with no input in the window leaves at once.
  win=$(visible | head -n1)
  xdotool mousemove --window "$win" 120 320 && sleep 0.2 && xdotool mousemove --window "$win" 125 325
  wait_for 5 tooltip_shown || fail "no tooltip over a titled control before Réglages…"
  tray click "Réglages…"
  wait_for 10 page_said 'event pendro://open-settings' && pass "Réglages… reaches the page as pendro://open-settings" \
    || fail "no pendro://open-settings in the page"
  sleep 1.5
  if tooltip_shown; then
    import -window root "$artifacts/tooltip-over-settings.png"
    fail "a tooltip stays over the settings Réglages… opened"
  else
    pass "a tooltip showing leaves when Réglages… opens the settings"
  fi
  xdotool mousemove 1270 790
  wait_for 10 page_said 'started' && pass "the page started a lot" || fail "the page could not start a lot"
  # GIO hands a local folder over as its path or its URI.
  folder_shown() { case "$(cat "$tmp/folders-opened")" in "$tmp" | "file://$tmp") true ;; *) false ;; esac; }
  wait_for 10 page_said "reveal-again-ok $PENDRO_DB" && wait_for 5 folder_shown \
    && pass "with an application for folders, database_reveal opens the database's folder with it" \
    || fail "database_reveal with an application for folders: $(grep -o 'reveal-again.*' "$log" | head -n1), opened $(cat "$tmp/folders-opened" 2>/dev/null)"
  zombies=$(ps -o stat= --ppid "$pid" | grep -c Z)
  [ "$zombies" -eq 0 ] && pass "no child process is left behind" || fail "$zombies finished child process(es) left unreaped"
  geometry() { xdotool getwindowgeometry "$(visible | head -n1)" | awk '/Geometry/ {print $2}'; }
  is_size() { [ "$(geometry)" = "$1" ]; }
  wait_for 10 page_said 'opened' && wait_for 5 is_size 760x640 \
    && pass "open_settings grows the window to 760x640 ($(grep -o 'prepared.*' "$log" | head -n1))" \
    || fail "the settings window is $(geometry): $(grep -o 'open-failed.*' "$log" | head -n1)"
  running_menu() { [ "$(tray labels | tr '\n' '|')" = "Ouvrir Pendro|Mettre en pause|Arrêter le lot|Réglages…|Quitter Pendro|" ]; }
  wait_for 10 running_menu && pass "the tray menu follows the running lot" || fail "the tray menu reads $(tray labels | tr '\n' '|')"
  title_shown() { tray props | grep -Eq '^XAyatanaLabel=.+'; }
  wait_for 5 title_shown && pass "the tray item shows the title $(tray props | grep XAyatanaLabel)" || fail "no title beside the icon"
  # Ctrl+Q while the lot runs: the page is asked (its quit dialog), nothing exits.
  xdotool key --window "$(visible | head -n1)" ctrl+q
  wait_for 10 page_said 'event pendro://quit-requested' && pass "Ctrl+Q with a running lot asks the page" \
    || fail "no pendro://quit-requested after Ctrl+Q"
  kill -0 "$pid" 2>/dev/null && pass "the program stays while the page decides" || fail "the program quit with a running lot"
  changes() { grep -c 'event pendro://changed' "$log"; }
  before=$(changes)
  tray click "Arrêter le lot"
  more_changes() { [ "$(changes)" -gt "$before" ]; }
  wait_for 10 more_changes && pass "Arrêter le lot reaches the page as pendro://changed" || fail "no pendro://changed after Arrêter le lot"
  idle_menu() { [ "$(tray labels | tr '\n' '|')" = "Ouvrir Pendro|Réglages…|Quitter Pendro|" ]; }
  wait_for 10 idle_menu && pass "the tray menu is idle again" || fail "the tray menu reads $(tray labels | tr '\n' '|')"
  # The user resizes the settings window; Ctrl+W then asks the page to close the settings view, the
  # window returns to 340x560 and the size is remembered. Compact again, Ctrl+W hides the window.
  xdotool windowsize "$(visible | head -n1)" 900 700
  wait_for 5 is_size 900x700 || fail "the settings window could not be resized: $(geometry)"
  # A file manager on the bus now: Ctrl+W makes the page reveal the database once more.
  start_file_manager
  xdotool key --window "$(visible | head -n1)" ctrl+w
  wait_for 10 page_said "reveal-last-ok $PENDRO_DB" && grep ShowItems "$tmp/file-manager.log" | grep -qF "file://$PENDRO_DB" \
    && [ "$(wc -l <"$tmp/folders-opened")" -eq 1 ] \
    && pass "with a file manager on the bus, database_reveal asks it to show the file" \
    || fail "database_reveal with a file manager: $(grep -o 'reveal-last.*' "$log" | head -n1); $(cat "$tmp/file-manager.log")"
  wait_for 10 page_said 'closed' && wait_for 5 is_size 340x560 \
    && pass "Ctrl+W closes the settings view back to 340x560" || fail "after Ctrl+W the window is $(geometry)"
  stored=$(/usr/bin/python3 -c 'import sqlite3, sys; print((sqlite3.connect(sys.argv[1]).execute("SELECT value FROM settings WHERE key = ?", ("expanded_window_size",)).fetchone() or [""])[0])' "$PENDRO_DB")
  [ "$stored" = "900x700" ] && pass "the settings window's size is remembered ($stored)" || fail "stored size '$stored'"
  # Hidden by the program with a key press as a user makes it (to the focused window, on this X
  # server without a window manager), the window comes back on every way to show it, and stays.
  hidden() { wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Pendro$'"; }
  hide_with_keys() { xdotool windowfocus --sync "$(visible | head -n1)" && xdotool key ctrl+w && hidden; }
  stays_shown() { wait_for 10 visible && sleep 1 && visible >/dev/null; }
  if hide_with_keys; then pass "Ctrl+W hides the popover"; else fail "Ctrl+W did not hide the popover"; fi
  tray click "Ouvrir Pendro"
  stays_shown && pass "hidden with Ctrl+W, Ouvrir Pendro shows the popover again" \
    || fail "hidden with Ctrl+W, Ouvrir Pendro did not show the popover for good"
  hide_with_keys || fail "Ctrl+W did not hide the popover shown again"
  tray middle-click
  stays_shown && pass "hidden with Ctrl+W, a middle click shows the popover again" \
    || fail "hidden with Ctrl+W, a middle click did not show the popover for good"
  hide_with_keys || fail "Ctrl+W did not hide the popover shown again"
  timeout 20 "$exe" >/dev/null 2>&1
  stays_shown && pass "hidden with Ctrl+W, a second launch shows the popover again" \
    || fail "hidden with Ctrl+W, a second launch did not show the popover for good"
  # Keys that hid the window and are still down repeat on the server, into whichever window has the
  # focus: the window shown again drops them until they are released. (xdotool's `key --window` can
  # leave Ctrl+W down in just this way: its presses go to the focused window, but its releases, once
  # the window is hidden, are sent to the window as events of its own that the server does not count.)
  xdotool windowfocus --sync "$(visible | head -n1)" && xdotool keydown Escape
  hidden || fail "Escape held did not hide the popover"
  tray click "Ouvrir Pendro"
  stays_shown && pass "hidden with Escape still held, Ouvrir Pendro shows the popover for good" \
    || fail "with Escape still held, Ouvrir Pendro did not show the popover for good"
  xdotool keyup Escape
  xdotool windowfocus --sync "$(visible | head -n1)" && xdotool keydown ctrl+w
  hidden || fail "Ctrl+W held did not hide the popover"
  tray middle-click
  stays_shown && pass "hidden with Ctrl+W still held, a middle click shows the popover for good" \
    || fail "with Ctrl+W still held, a middle click did not show the popover for good"
  timeout 20 "$exe" >/dev/null 2>&1
  stays_shown && pass "with Ctrl+W still held, a second launch leaves the popover shown" \
    || fail "with Ctrl+W still held, the popover went away after a second launch"
  xdotool keyup ctrl+w
  # Released, the same keys act again.
  if hide_with_keys; then pass "Ctrl+W released and pressed again hides the popover"; else fail "Ctrl+W pressed again did not hide the popover"; fi
  tray click "Quitter Pendro"
else
  fail "no tray item on the session bus"
  xdotool key --window "$(visible | head -n1)" ctrl+q
fi

# --- Quit --------------------------------------------------------------------------------------
check_exit "$pid" "quitting from the tray menu"

finish app/e2e
