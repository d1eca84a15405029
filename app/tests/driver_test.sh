#!/bin/sh
# Pipes JSON lines into pendro-driver and compares its answers, line by line.
# Usage: driver_test.sh PATH/TO/pendro-driver
set -eu
driver=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# expect NAME INPUT EXPECTED: every answer line must equal the expected line.
expect() {
  name=$1
  printf '%s\n' "$2" | "$driver" --db "$work/$name.db" --zone Europe/Paris --now 1778569200 > "$work/out" 2> "$work/err" || {
    echo "FAIL $name: driver exited with $?"; cat "$work/err"; fail=1; return
  }
  printf '%s\n' "$3" > "$work/expected"
  if ! diff -u "$work/expected" "$work/out"; then
    echo "FAIL $name"
    fail=1
  fi
}

# 1778569200 is 2026-05-12 09:00 in Paris.
expect names \
'{"cmd":"Start","args":{}}
{"cmd":"stop_at2","args":{}}
{"cmd":"stop"}' \
'{"err":"commande inconnue : Start"}
{"err":"commande inconnue : stop_at2"}
{"err":{"code":"nothing_running","message":"Aucun lot en cours."}}'

expect clock_and_lots \
'{"cmd":"start","args":{"request":{"name":"Relecture"}}}
{"now":1778572800}
{"cmd":"stop"}
{"cmd":"timer_extend","args":{"minutes":15.0}}' \
'{"ok":{"lot":{"id":1,"parent_monday_id":null,"parent_label":null,"subtask":null,"subtask_monday_id":null,"name":"Relecture","parent_color":null},"entry":{"id":1,"lot_id":1,"start":1778569200,"end":null,"removed":false,"note":null,"source":"manual","workdir":null}}}
{"ok":null}
{"ok":{"lot":{"id":1,"parent_monday_id":null,"parent_label":null,"subtask":null,"subtask_monday_id":null,"name":"Relecture","parent_color":null},"entry":{"id":1,"lot_id":1,"start":1778569200,"end":1778572800,"removed":false,"note":null,"source":"manual","workdir":null},"duration":3600}}
{"err":"invalid args `minutes` for command `timer_extend`: invalid type: number, expected i64"}'

expect inspect \
'{"cmd":"set_window_background","args":{"color":" #f80 "}}
{"cmd":"set_window_background","args":{"color":"#ffff"}}
{"cmd":"settings_set","args":{"key":"timer_ring","value":"true"}}
{"cmd":"quit","args":{"stop_lot":false}}
{"inspect":true}
{"inspect":true}' \
'{"ok":null}
{"err":"couleur illisible : #ffff"}
{"ok":null}
{"ok":null}
{"ok":{"events":[],"backgrounds":[[255,136,0]],"popovers":0,"notification_requests":1,"exits":[0],"children":[],"launch_at_login":[],"copied":[],"links":[],"revealed":[],"frames":[]}}
{"ok":{"events":[],"backgrounds":[],"popovers":0,"notification_requests":0,"exits":[],"children":[],"launch_at_login":[],"copied":[],"links":[],"revealed":[],"frames":[]}}'

expect unreadable_lines \
'pas du json
[1,2]
{"cmd":"start","args":{"request":{"name":"A","name":"B"}}}
{"cmd":"snapshot"}' \
"{\"err\":\"arguments illisibles : [json.exception.parse_error.101] parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: 'p'\"}
{\"err\":\"requête illisible : un objet JSON est attendu\"}
{\"err\":\"invalid args \`request\` for command \`start\`: duplicate field \`name\`\"}
{\"ok\":{\"status\":{\"state\":\"idle\"},\"today\":{\"date\":\"2026-05-12\",\"status\":\"open\",\"entries\":[],\"start\":null,\"end\":null,\"pauses\":0,\"pause_spans\":[],\"planned_pauses\":[],\"total\":0},\"recent\":[],\"choices\":{\"main\":\"Front\",\"base\":[\"Back\",\"Front\",\"Recettage\",\"Maquette\"],\"own\":[]},\"pinned\":[],\"server_time\":1778569200,\"home\":\"/home/driver\"}}"

# Lines no reader should die on: raw bytes that are not UTF-8 (in a string and outside one), a
# NUL byte (which must not cut the line short), arguments nested 150,000 deep, a member given
# twice, a 100 kB unfinished string; each is answered in plain text and the next line still runs.
deep_open=$(head -c 150000 /dev/zero | tr '\0' '[')
deep_close=$(head -c 150000 /dev/zero | tr '\0' ']')
long=$(head -c 100000 /dev/zero | tr '\0' 'z')
{
  printf '{"cmd":"start","args":{"request":{"name":"\377\376"}}}\n'
  printf '\377\n'
  printf '{"cmd":"stop"}\000{"cmd":"start","args":{"request":{"name":"A"}}}\n'
  printf '{"cmd":"start","args":%s%s}\n' "$deep_open" "$deep_close"
  printf '{"cmd":"stop_at","args":{"at":1,"at":2}}\n'
  printf '{"cmd":"start","cmd":"stop"}\n'
  printf '"%s\n' "$long"
  printf '{"cmd":"stop"}\n'
} | "$driver" --db "$work/bytes.db" --zone Europe/Paris --now 1778569200 > "$work/out" 2> "$work/err" || {
  echo "FAIL bytes: driver exited with $?"; cat "$work/err"; fail=1
}
cat > "$work/expected" <<'LINES'
{"err":"arguments illisibles : [json.exception.parse_error.101] parse error at line 1, column 43: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"�'"}
{"err":"arguments illisibles : [json.exception.parse_error.101] parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: '�'"}
{"err":"arguments illisibles : octet nul à la position 14"}
{"err":"arguments illisibles : plus de 64 niveaux d'imbrication"}
{"err":"invalid args `at` for command `stop_at`: duplicate field `at`"}
{"err":"requête illisible : `cmd` est donné deux fois"}
{"err":"arguments illisibles : [json.exception.parse_error.101] parse error at line 1, column 100002: syntax error while parsing value - invalid string: missing closing quote; last read: '\"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz…'"}
{"err":{"code":"nothing_running","message":"Aucun lot en cours."}}
LINES
if ! diff -u "$work/expected" "$work/out"; then echo "FAIL bytes"; fail=1; fi

# The command line is checked.
if "$driver" --db "$work/x.db" > /dev/null 2>&1; then echo "FAIL usage: missing flags accepted"; fail=1; fi
if "$driver" --db "$work/x.db" --zone Nowhere/City --now 0 < /dev/null > /dev/null 2>&1; then
  echo "FAIL usage: unknown zone accepted"; fail=1
fi

[ "$fail" = 0 ] && echo "driver: all cases pass"
exit "$fail"
