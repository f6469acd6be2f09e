#!/usr/bin/env bash
# Includes point downward only: the picture core below the desktop services,
# both below the editor and the tools, and nothing of those four reaches up
# into the main window (app/), the command line (cli/) or the program's own
# windows (ui/about/). Each rule names a folder and the include prefixes its
# files may not use. Prints every offending line and fails when there is one.
set -uo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
cd "$root" || exit 2

rules=(
  "imaging:platform/ editor/ tools/ ui/ app/ cli/"
  "platform:editor/ tools/ ui/ app/ cli/"
  "editor:app/ cli/ ui/about/"
  "tools:app/ cli/ ui/about/"
  "ui:editor/ tools/ app/ cli/"
)

bad=0
for rule in "${rules[@]}"; do
  dir=${rule%%:*}
  for prefix in ${rule#*:}; do
    hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]${prefix}" "$dir" \
             --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.mm' || true)
    if [ -n "$hits" ]; then
      echo "$dir/ may not include $prefix:"
      echo "$hits"
      bad=1
    fi
  done
done
[ "$bad" -eq 0 ] && echo "include direction: every include points downward"
exit "$bad"
