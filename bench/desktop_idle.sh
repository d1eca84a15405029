#!/usr/bin/env bash
# Idle cost of the desktop program under Xvfb with a stand-in tray host: CPU over 20 s and memory,
# for the program and its WebKit helper processes together. Not a test: it prints numbers.
#   hidden, idle           no lot, the window hidden
#   hidden, lot running    a lot runs and the tray title shows seconds (it changes each second)
#   visible, ticking       the same, with the window shown (the page's clock ticks)
#
#   bash bench/desktop_idle.sh [executable] [seconds]   (default build/bin/pendro-desktop, 20 s)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$here/build/bin/pendro-desktop}
seconds=${2:-20}
driver=$(dirname "$exe")/pendro-driver
[ -x "$exe" ] || { echo "desktop_idle: $exe is missing (build first)" >&2; exit 1; }
[ -x "$driver" ] || driver=$here/build/bin/pendro-driver
[ -x "$driver" ] || { echo "desktop_idle: pendro-driver is missing (build first)" >&2; exit 1; }

. "$here/bench/support/desktop_session.sh"
desktop_bench_session 600 "$0" "$exe" "$seconds"

ticks() { family_sum "$1" stat '{print $14 + $15}'; }
pss_mb() { awk -v k="$(family_sum "$1" smaps_rollup '/^Pss:/ {print $2}')" 'BEGIN { printf "%.0f", k / 1024 }'; }
cpu_percent() {
  local pid=$1 before after start end
  before=$(ticks "$pid"); start=$(date +%s%N)
  sleep "$seconds"
  after=$(ticks "$pid"); end=$(date +%s%N)
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v ns=$((end - start)) \
    'BEGIN { printf "%.2f", 100 * t / hz / (ns / 1e9) }'
}

# start HOME: starts the program on that home; waits for the page's first snapshot and 5 s more.
start() {
  local home=$1
  mkdir -p "$home/run" && chmod 700 "$home/run"
  PENDRO_DB=$home/pendro.db XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
    XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home/run "$exe" 2>"$home/err.log" >/dev/null &
  pid=$!
  for _ in $(seq 300); do grep -q first-snapshot-answered "$home/err.log" && break; sleep 0.05; done
  sleep 5
}
stop() { kill "$pid"; wait "$pid" 2>/dev/null || true; }

printf "%-24s %10s %10s %8s\n" case "CPU (%)" "PSS (MB)" procs
start "$tmp/idle"
printf "%-24s %10s %10s %8s\n" "hidden, idle" "$(cpu_percent "$pid")" "$(pss_mb "$pid")" "$(family "$pid" | wc -w)"
stop

home=$tmp/busy
mkdir -p "$home"
printf '%s\n' '{"cmd":"settings_set","args":{"key":"menu_title_seconds","value":"true"}}' \
  '{"cmd":"start","args":{"request":{"name":"Mesure"}}}' |
  "$driver" --db "$home/pendro.db" --zone UTC --now "$(date +%s)" >/dev/null
start "$home"
printf "%-24s %10s %10s %8s\n" "hidden, lot running" "$(cpu_percent "$pid")" "$(pss_mb "$pid")" "$(family "$pid" | wc -w)"
# A second launch shows the window.
PENDRO_DB=$home/pendro.db XDG_RUNTIME_DIR=$home/run "$exe" >/dev/null 2>&1 || true
sleep 2
printf "%-24s %10s %10s %8s\n" "visible, ticking" "$(cpu_percent "$pid")" "$(pss_mb "$pid")" "$(family "$pid" | wc -w)"
stop
