#!/usr/bin/env bash
# Runs a command against an Xvfb server of its own and returns the command's exit status.
#   tests/tools/xvfb_run.sh COMMAND [ARGS...]    (screen WARDWALK_XVFB_SCREEN, 1920x1080x24)
# Each window test is its own ctest entry and ctest runs several at once, so every run needs its
# own display. The server picks a free display number itself (-displayfd) instead of the
# look-for-a-free-lock-file-then-start of `xvfb-run -a`, which two runs starting together can both
# win. No TCP and no authority file: only local clients of this machine reach it.
set -u
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
dir="$(mktemp -d "${TMPDIR:-/tmp}/wardwalk-xvfb.XXXXXX")"
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

Xvfb -displayfd 3 -screen 0 "${WARDWALK_XVFB_SCREEN:-1920x1080x24}" -nolisten tcp \
  3>"$dir/display" >"$dir/server.log" 2>&1 &
server=$!
# The server writes its display number once it takes connections.
for _ in $(seq 200); do
  [ -s "$dir/display" ] && break
  if ! kill -0 "$server" 2>/dev/null; then break; fi
  sleep 0.05
done
display="$(tr -dc '0-9' <"$dir/display")"
if [ -z "$display" ]; then
  echo "xvfb_run: Xvfb did not start; its output:" >&2
  sed 's/^/    /' "$dir/server.log" >&2
  exit 1
fi
status=0
DISPLAY=":$display" "$@" || status=$?
exit "$status"
