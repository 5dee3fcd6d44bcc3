#!/usr/bin/env bash
# The crash test fails on each fault it is there to catch: a save written in place (a kill leaves
# half a file) and progress that a restart takes back; and it passes a game that saves well.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
fake="$here/crash_fake_game.py"
failures=0
expect() {  # MODE STATUS TEXT
  local out rc
  out=$(CRASH_FAKE_MODE="$1" python3 "$here/crash_test.py" "$fake" 8 1 2>&1); rc=$?
  if [ "$rc" -ne "$2" ] || ! grep -qF -- "$3" <<<"$out"; then
    echo "FAIL: mode $1: expected status $2 and '$3', got status $rc:"
    sed 's/^/    /' <<<"$out" | tail -n 20
    failures=$((failures + 1))
  fi
}
expect good 0 "8 passed, 0 failed"
expect torn 1 "prefs.json is unreadable"
expect regress 1 "player.exp went back"
[ "$failures" -eq 0 ] && echo "crash_test_catches: all passed"
exit $((failures > 0))
