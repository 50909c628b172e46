#!/usr/bin/env bash
# run-with-xvfb.sh COMMAND [ARG...]
# Runs the command against a virtual X server of its own. The server picks a
# free display number itself (-displayfd) and holds it from the moment it
# chooses, so any number of these can start at once, also from different
# build trees; picking a number first and starting the server after (as
# xvfb-run -a does) lets two runs meet on one display. -noreset keeps the
# server up between the windows of one test program: a server that resets
# when its last client leaves refuses the next window for a moment.
set -euo pipefail

screen="${VD26_XVFB_SCREEN:-1280x1024x24}"
numberFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$numberFile" 2>/dev/null &
server=$!
cleanup() {
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -f "$numberFile"
}
trap cleanup EXIT

# The number arrives once the server accepts connections.
for _ in $(seq 1 500); do
    if [[ -s "$numberFile" ]] && [[ $(tail -c1 "$numberFile" | od -An -c | tr -d ' ') == '\n' ]]; then
        break
    fi
    if ! kill -0 "$server" 2>/dev/null; then
        echo "run-with-xvfb: Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.02
done
display=$(tr -d '\n' <"$numberFile")
if [[ -z "$display" ]]; then
    echo "run-with-xvfb: Xvfb gave no display number" >&2
    exit 1
fi

set +e
DISPLAY=":$display" "$@"
status=$?
set -e
# A command that died of a signal (a sanitizer's report ends in an abort) dies
# of the same signal here once the server is gone, so that ctest says
# "Subprocess aborted" as it does for a test without a display, and not a
# plain "Failed".
if ((status > 128)); then
    cleanup
    trap - EXIT
    kill -s "$((status - 128))" "$$"
fi
exit "$status"
