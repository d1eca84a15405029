#!/usr/bin/env bash
# scripts/release.sh with keys made by Debian's minisign: one without a password (-W) and one with
# a password, given on a terminal, from a file descriptor, wrong, or not at all. minisign itself
# must accept each bundle as a prehashed signature, and a failed release leaves nothing behind.
# Argument: the repository.
set -uo pipefail
repo=$1
. "$(dirname "$0")/support/shell_checks.sh"
command -v minisign >/dev/null || { echo "minisign is missing (scripts/install-deps.sh)"; exit 1; }

# An install tree in miniature: what release.sh packs.
tree=$tmp/tree
mkdir -p "$tree/bin" "$tree/share/metainfo"
printf '#!/bin/sh\n' >"$tree/bin/pendro-desktop" && chmod +x "$tree/bin/pendro-desktop"
printf '<component><releases><release version="9.9.9"/></releases></component>\n' \
  >"$tree/share/metainfo/com.brovi.pendro.metainfo.xml"
mkdir -p "$tree/share/pendro"
printf 'bin/pendro-desktop\nshare/metainfo/com.brovi.pendro.metainfo.xml\n' >"$tree/share/pendro/installed-files"
bundle=pendro-9.9.9-linux-$(uname -m).tar.gz

release() {  # release OUT KEY [MORE...]: release.sh's status, its output in $tmp/log
  local out=$1 key=$2
  shift 2
  bash "$repo/scripts/release.sh" --key "$key" --out "$out" --tree "$tree" --notes /dev/null "$@" >"$tmp/log" 2>&1
}
# The release in OUT is whole and minisign accepts its bundle as a prehashed signature by PUB.
check_release() {  # check_release WHAT OUT PUB
  if minisign -V -H -q -p "$3" -m "$2/$bundle" \
    && [ "$(python3 -c 'import json,sys; print(next(iter(json.load(open(sys.argv[1]))["platforms"].values()))["signature"])' "$2/latest.json")" \
         = "$(base64 -w 0 "$2/$bundle.minisig")" ]; then
    pass "$1: minisign accepts the bundle, the manifest carries its signature"
  else
    fail "$1: $(cat "$tmp/log")"
  fi
}
nothing_in() { [ ! -e "$1" ] || [ -z "$(ls -A "$1")" ]; }

# --- Without a password ------------------------------------------------------------------------
minisign -G -W -p "$tmp/open.pub" -s "$tmp/open.key" </dev/null >/dev/null 2>&1 || { fail "minisign -G -W"; exit 1; }
release "$tmp/open" "$tmp/open.key" </dev/null && check_release "minisign -G -W key" "$tmp/open" "$tmp/open.pub" \
  || fail "minisign -G -W key: $(cat "$tmp/log")"

# --- With a password ---------------------------------------------------------------------------
password='correct horse battery'
printf '%s\n%s\n' "$password" "$password" | minisign -G -p "$tmp/locked.pub" -s "$tmp/locked.key" >/dev/null 2>&1 \
  || { fail "minisign -G with a password"; exit 1; }

if release "$tmp/asked" "$tmp/locked.key" </dev/null; then
  fail "a locked key without a terminal or a password file was used"
else
  grep -q -- "--password-file" "$tmp/log" && nothing_in "$tmp/asked" \
    && pass "a locked key with no terminal and no password file: refused before anything is made" \
    || fail "no terminal, no password file: $(cat "$tmp/log")"
fi

# A password kept in the repository could be committed with it.
if release "$tmp/kept" "$tmp/locked.key" --password-file "$repo/README.md" </dev/null; then
  fail "a password file inside the repository was used"
else
  grep -q "inside the repository" "$tmp/log" && nothing_in "$tmp/kept" \
    && pass "a password file inside the repository: refused" || fail "password file in the repository: $(cat "$tmp/log")"
fi

# Through a linked checkout the script's own path keeps the link: the password file is refused
# whether it is named through the link or by its real path.
ln -s "$repo" "$tmp/linked-checkout"
for password_file in "$tmp/linked-checkout/README.md" "$(realpath "$repo")/README.md"; do
  if bash "$tmp/linked-checkout/scripts/release.sh" --key "$tmp/locked.key" --out "$tmp/linked" --tree "$tree" \
       --notes /dev/null --password-file "$password_file" </dev/null >"$tmp/log" 2>&1; then
    fail "a password file inside a linked checkout was used: $password_file"
  else
    grep -q "inside the repository" "$tmp/log" && nothing_in "$tmp/linked" \
      && pass "a linked checkout, the password file $password_file: refused" || fail "linked checkout: $(cat "$tmp/log")"
  fi
done

printf 'not it\n' >"$tmp/wrong"
if release "$tmp/wrong-out" "$tmp/locked.key" --password-file "$tmp/wrong"; then
  fail "a wrong password signed"
else
  nothing_in "$tmp/wrong-out" && pass "a wrong password: refused, nothing left in the output folder" \
    || fail "a wrong password left $(ls "$tmp/wrong-out")"
fi

release "$tmp/fd" "$tmp/locked.key" --password-file /dev/fd/3 3<<<"$password" \
  && check_release "the password from a file descriptor" "$tmp/fd" "$tmp/locked.pub" \
  || fail "the password from a file descriptor: $(cat "$tmp/log")"

# On a terminal minisign asks for it: script(1) gives the release a terminal, and the password is
# typed once the prompt shows (minisign drops what was typed before it turns echo off).
if command -v script >/dev/null && script -qec true /dev/null </dev/null >/dev/null 2>&1; then
  printf -v command 'bash %q --key %q --out %q --tree %q --notes /dev/null' "$repo/scripts/release.sh" \
    "$tmp/locked.key" "$tmp/tty" "$tree"
  : >"$tmp/tty.log"
  type_password() {
    for _ in $(seq 300); do grep -q 'Password' "$tmp/tty.log" && break; sleep 0.1; done
    printf '%s\n' "$password"
  }
  type_password | script -qefc "$command" /dev/null >>"$tmp/tty.log" 2>&1
  status=$?
  cp "$tmp/tty.log" "$tmp/log"
  [ $status -eq 0 ] && check_release "the password typed on a terminal" "$tmp/tty" "$tmp/locked.pub" \
    || fail "the password typed on a terminal: $(cat "$tmp/log")"
else
  echo "skip - no terminal to be had through script(1)"
fi

finish release_test
