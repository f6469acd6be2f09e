#!/usr/bin/env bash
# Fetches the Flash engine's web build (one pinned npm release, checked against
# the registry's integrity hash) into deps/ruffle. Nothing is fetched at run time:
# the build copies these files beside the program.
set -euo pipefail
cd "$(dirname "$0")/.."

version=0.6.0
integrity='sha512-P2X1zDENBoiLt2ZjPcsUzaDxoR7fVF2e1U/bi7hbIAQEjkykxljSoG8AgbywHvlVVzL9Y5tIZMRqDwIm31jgPA=='
dest=deps/ruffle

if [ -f "$dest/.version" ] && [ "$(cat "$dest/.version")" = "$version" ]; then
  echo "fetch-ruffle: $version is in place"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if command -v npm >/dev/null 2>&1; then
  (cd "$work" && npm pack --silent "@ruffle-rs/ruffle@$version" >/dev/null)
else
  curl -fsSL -o "$work/ruffle-rs-ruffle-$version.tgz" \
    "https://registry.npmjs.org/@ruffle-rs/ruffle/-/ruffle-$version.tgz"
fi
tarball="$work/ruffle-rs-ruffle-$version.tgz"
actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
if [ "$actual" != "$integrity" ]; then
  echo "fetch-ruffle: integrity mismatch for @ruffle-rs/ruffle@$version" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$work"
rm -rf "$dest"
mkdir -p "$dest"
for f in "$work"/package/*; do
  case "$f" in *.map) continue ;; esac
  cp "$f" "$dest/"
done
echo "$version" > "$dest/.version"
echo "fetch-ruffle: installed @ruffle-rs/ruffle $version"
