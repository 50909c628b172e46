#!/bin/sh
# selftest_check.sh CASE LAUNCHER MKTREE
# Runs `vd26-launcher --self-test` as a player would, in a private home, and
# checks its lines and status for one case.
set -u
case_name=$1 launcher=$2 mktree=$3
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME VD26_CONFIG VD26_TREE USER
export HOME="$work/home" PATH=/usr/bin:/bin
config="$HOME/.config/vd26-native"
mkdir -p "$HOME"

fail() { echo "FAILED: $*"; echo "--- output:"; cat "$work/out"; exit 1; }
run() { "$launcher" --self-test >"$work/out" 2>"$work/err"; status=$?; }
has() { grep -qxF -- "$1" "$work/out" || fail "no line: $1"; }
no_scratch() { ! ls -a "$config" 2>/dev/null | grep -q '\.selftest-' || fail "a .selftest- file was left"; }

case $case_name in
fresh)
    run
    [ $status -eq 0 ] || fail "status $status"
    has "[PASS] load $config/settings.ini (absent, defaults, 0 warning(s))"
    has "       (no game path configured and VD26_TREE unset: detection of a real install not exercised)"
    has "self-test passed"
    [ "$(grep -c '^\[PASS\]' "$work/out")" -eq 7 ] || fail "not seven checks"
    [ ! -e "$config/settings.ini" ] || fail "the real settings were written"
    no_scratch ;;
tree)
    "$mktree" "$work/tree" >/dev/null || fail "mktree"
    VD26_TREE="$work/tree" run
    [ $status -eq 0 ] || fail "status $status"
    grep -q "^\[PASS\] detect $work/tree: game-tree (" "$work/out" || fail "no game-tree line"
    has "self-test passed" ;;
iso)
    # An ISO9660 image: its volume descriptor magic at byte 32769.
    head -c 32769 /dev/zero >"$work/game.iso"
    printf 'CD001' >>"$work/game.iso"
    VD26_TREE="$work/game.iso" run
    [ $status -eq 1 ] || fail "status $status"
    grep -q "^\[FAIL\] detect $work/game.iso: iso-image (" "$work/out" || fail "no iso-image line"
    has "self-test FAILED (1 failure(s))" ;;
folder)
    # A settings path that is a folder cannot be read; the rest still passes.
    mkdir -p "$config/settings.ini"
    run
    [ $status -eq 1 ] || fail "status $status"
    has "[FAIL] load $config/settings.ini: cannot read $config/settings.ini: Is a directory"
    has "[PASS] atomic save + reload in $config"
    has "self-test FAILED (1 failure(s))"
    no_scratch ;;
unwritable)
    # Under a regular file no folder can be made, whoever runs the test.
    echo x >"$work/file"
    VD26_CONFIG="$work/file/settings.ini" run
    [ $status -eq 1 ] || fail "status $status"
    grep -q "^\[FAIL\] save/reload: " "$work/out" || fail "no save/reload line"
    has "self-test FAILED (1 failure(s))" ;;
warning)
    mkdir -p "$config"
    printf '[meta]\nversion = 1\n[audio]\nmusic = loud\n' >"$config/settings.ini"
    run
    [ $status -eq 0 ] || fail "status $status"
    has "[PASS] load $config/settings.ini (exists, 1 warning(s))"
    line=$(grep -A1 '^\[PASS\] load' "$work/out" | tail -n 1)
    case $line in "       line 4: [audio] music: "*) ;; *) fail "warning line: $line" ;; esac
    no_scratch ;;
nohome)
    unset HOME
    run
    [ $status -eq 1 ] || fail "status $status"
    has "[FAIL] paths: neither XDG_CONFIG_HOME nor HOME is set"
    has "self-test FAILED (1 failure(s))" ;;
*)
    fail "unknown case $case_name" ;;
esac
echo "self-test case $case_name: ok"
