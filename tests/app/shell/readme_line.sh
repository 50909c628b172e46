#!/bin/sh
# The README's scripted line on a fresh synthetic tree: status 0 and one
# capture per frame.
set -eu
game=$1
mktree=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VD26_CONFIG="$dir/settings.ini"
"$mktree" "$dir/tree" >/dev/null
"$game" --fe --fe-smoke 3 --tree "$dir/tree" --out-prefix "$dir/shots/fe"
for n in 00 01 02; do
    test -s "$dir/shots/fe_fe$n.png" || { echo "no capture fe_fe$n.png"; exit 1; }
done
