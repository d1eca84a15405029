#!/usr/bin/env bash
# Makes a signed release of Pendro for the updater:
#
#   bash scripts/release.sh --key SECRET_KEY_FILE --out DIR [--password-file FILE] [--notes FILE]
#                           [--base-url URL] [--tree INSTALL_TREE] [--build-dir DIR]
#
# Builds a Release install tree (cmake --install), packs it as DIR/pendro-VERSION-linux-ARCH.tar.gz,
# signs it with minisign (DIR/....tar.gz.minisig, the prehashed Ed25519 format that the updater
# checks) and writes DIR/latest.json, the manifest that the updater reads; the bundle sits beside
# it. Put the three files on the release host, under /pendro/. Nothing lands in DIR unless all
# three were made.
#
#   --key       minisign's secret key (`minisign -G`, or `minisign -G -W` for one without a
#               password); it must lie outside the repository
#   --password-file  where the key's password is read from, for a release without a terminal: a
#               file whose first line is the password, or /dev/fd/N for a descriptor the caller
#               opened (/dev/stdin for a pipe). Without it, minisign asks on the terminal.
#   --notes     the release notes (text); by default the version's notes in the What's new file
#   --base-url  where the bundle will be served; by default the manifest names it relatively,
#               as the file beside it
#   --tree      pack this install tree instead of building one (its AppStream file gives the version)
#   --build-dir the Release build folder (default build-release)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

key= out= password_file= notes= base_url= tree= build_dir=$here/build-release
while [ $# -gt 0 ]; do
  case $1 in
    --key) key=$2; shift 2 ;;
    --password-file) password_file=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --notes) notes=$2; shift 2 ;;
    --base-url) base_url=$2; shift 2 ;;
    --tree) tree=$2; shift 2 ;;
    --build-dir) build_dir=$2; shift 2 ;;
    *) echo "release.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ -z "$key" ] || [ -z "$out" ]; then
  echo "usage: bash scripts/release.sh --key SECRET_KEY_FILE --out DIR [--password-file FILE] [--notes FILE] [--base-url URL] [--tree DIR] [--build-dir DIR]" >&2
  exit 2
fi
# outside_repository WHAT FILE: a secret never lies where it could be committed. Both paths are
# resolved, so that neither a linked checkout nor a link to the secret hides where it lies.
outside_repository() {
  case "$(realpath "$2")/" in
    "$(realpath "$here")"/*) echo "release.sh: the $1 lies inside the repository; keep it elsewhere" >&2; exit 1 ;;
  esac
}
[ -r "$key" ] || { echo "release.sh: cannot read the secret key $key" >&2; exit 1; }
outside_repository "secret key" "$key"
command -v minisign >/dev/null || { echo "release.sh: minisign is missing (scripts/install-deps.sh)" >&2; exit 1; }
# minisign's secret key names its key derivation in its third and fourth bytes: "Sc" (scrypt) when
# a password protects it, two zero bytes when not. minisign reads the password from the terminal,
# or a line from its standard input when that is no terminal; say so before building anything.
kdf=$(sed -n 2p "$key" | base64 -d 2>/dev/null | head -c 4 | tail -c 2 | tr -d "\\0" || true)
if [ -n "$password_file" ]; then
  [ -r "$password_file" ] || { echo "release.sh: cannot read the password file $password_file" >&2; exit 1; }
  if [ -f "$password_file" ]; then outside_repository "password file" "$password_file"; fi
elif [ "$kdf" = Sc ] && [ ! -t 0 ]; then
  echo "release.sh: the secret key is password-protected and there is no terminal to ask on: give --password-file FILE" >&2
  exit 1
fi

configure() {
  cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPENDRO_BUILD_TESTS=OFF -DPENDRO_BUILD_BENCH=OFF >/dev/null
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -z "$tree" ]; then
  if [ -f "$here/web/package.json" ]; then (cd "$here/web" && npm run build --silent); fi
  configure
  cmake --build "$build_dir" -j "$(nproc)" --target pendro-desktop
  tree=$work/tree
  cmake --install "$build_dir" --prefix "$tree" >/dev/null
fi

metainfo=$tree/share/metainfo/com.brovi.pendro.metainfo.xml
# The list of the tree's files: an installed copy updates itself only while its folder holds it.
[ -x "$tree/bin/pendro-desktop" ] && [ -f "$metainfo" ] && [ -f "$tree/share/pendro/installed-files" ] \
  || { echo "release.sh: $tree is not a Pendro install tree (cmake --install lays one out)" >&2; exit 1; }
version=$(python3 -c 'import sys, xml.etree.ElementTree as t; print(t.parse(sys.argv[1]).find("releases/release").get("version"))' "$metainfo")
platform=linux-$(uname -m)
name=pendro-$version-$platform.tar.gz

# One top folder, owned by nobody in particular, in a stable order.
made=$work/release
mkdir -p "$made" "$work/pack"
cp -a "$tree" "$work/pack/pendro-$version"
tar -C "$work/pack" --sort=name --owner=0 --group=0 --numeric-owner -czf "$made/$name" "pendro-$version"

# minisign's prompts and notes go to the terminal (its standard output is this script's errors).
sign() { minisign -S -s "$key" -m "$made/$name" -x "$made/$name.minisig" -t "timestamp:$(date +%s)	file:$name	hashed" >&2; }
if [ -n "$password_file" ]; then
  sign <"$password_file" || { echo "release.sh: minisign could not sign with $key and the password given" >&2; exit 1; }
else
  sign || { echo "release.sh: minisign could not sign with $key" >&2; exit 1; }
fi
signature=$(base64 -w 0 "$made/$name.minisig")

url=$name
[ -n "$base_url" ] && url=${base_url%/}/$name
python3 - "$made/latest.json" "$version" "$platform" "$url" "$signature" "$notes" "$here/web/public/assets/changelog.en.json" <<'PY'
import datetime, json, os, sys
path, version, platform, url, signature, notes_file, changelog = sys.argv[1:8]
if notes_file:
    with open(notes_file, encoding="utf-8") as f:
        notes = f.read().strip()
else:
    notes = "Pendro " + version
    if os.path.exists(changelog):
        with open(changelog, encoding="utf-8") as f:
            entry = json.load(f).get(version)
        if entry:
            notes = "\n".join("- " + n["text"] for n in entry.get("notes", []) if n.get("text")) or notes
manifest = {
    "version": version,
    "notes": notes,
    "pub_date": datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0).isoformat().replace("+00:00", "Z"),
    "platforms": {platform: {"url": url, "signature": signature}},
}
with open(path, "w", encoding="utf-8") as f:
    json.dump(manifest, f, ensure_ascii=False, indent=2)
    f.write("\n")
PY
mkdir -p "$out"
mv "$made/$name" "$made/$name.minisig" "$made/latest.json" "$out/"
echo "release.sh: $out/$name, $out/$name.minisig and $out/latest.json (version $version)"
