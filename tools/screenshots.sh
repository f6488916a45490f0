#!/usr/bin/env bash
# Renders every registered window to PNG under Xvfb, on a fresh sample database
# in a scratch folder (the user's own rostela.mdb is never touched).
set -euo pipefail
bin=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$bin/rostela-shots" "$work/"
"$bin/rostela-db" sample "$work/rostela.mdb" >/dev/null
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export ROSTELA_SHOT_DOCUMENTS="$work/documents"
xvfb-run -a -s "-screen 0 1280x900x24" "$work/rostela-shots" "$out"
# The first page of every saved PDF, to be looked at like the windows.
for pdf in "$ROSTELA_SHOT_DOCUMENTS"/*.pdf; do
  [ -e "$pdf" ] || continue
  pdftoppm -png -r 110 -f 1 -l 1 -singlefile "$pdf" "$out/60_$(basename "$pdf" .pdf)"
  echo "$out/60_$(basename "$pdf" .pdf).png"
done
echo "Screenshots in $out"
