#!/bin/sh
# mkmanifest and checktree on the synthetic tree: rows for every data file,
# a tree against its own manifest is playable, a damaged copy is not, and a
# path that is no game tree is an error.
set -eu
mktree=$1 mkmanifest=$2 checktree=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$mktree" "$dir/tree" >/dev/null

"$mkmanifest" "$dir/tree" >"$dir/rows"
rows=$(wc -l <"$dir/rows")
files=$(cd "$dir/tree" && find . -mindepth 2 -type f | grep -ivc '^\./user/')
[ "$rows" -eq "$files" ] || { echo "mkmanifest: $rows rows for $files files"; exit 1; }
grep -vqE '^    \{"[A-Z0-9_./]+", [0-9]+, "[0-9a-f]{64}", K::[a-zA-Z0-9]+\},$' "$dir/rows" &&
    { echo "mkmanifest: malformed row"; exit 1; }

"$checktree" "$dir/tree" --reference "$dir/tree" >"$dir/out"
tail -n 1 "$dir/out" | grep -qx 'variant: Vendaro (Win95 CD)'

cp -r "$dir/tree" "$dir/copy"
rm "$(find "$dir/copy" -iname fcdb.dbi)"
status=0
"$checktree" "$dir/copy" --reference "$dir/tree" >"$dir/out" || status=$?
[ "$status" -eq 1 ] || { echo "checktree: status $status for a damaged copy"; exit 1; }
grep -q '^missing *COMMON/FCDB.DBI (0 bytes)$' "$dir/out"

status=0
"$checktree" "$dir/tree" >/dev/null || status=$?
[ "$status" -eq 1 ] || { echo "checktree: status $status against the built-in manifest"; exit 1; }
status=0
"$checktree" "$dir/rows" 2>"$dir/err" || status=$?
[ "$status" -eq 2 ] && grep -q '^checktree: not a Vendaro game tree: ' "$dir/err"
echo "tools ok"
