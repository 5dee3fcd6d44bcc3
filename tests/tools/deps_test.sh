#!/usr/bin/env bash
# The helpers ./play and ./test share: a step that fails names what failed and its log and shows the
# log's end, with its exit status passed on; a step that works says nothing; the compiler's warnings
# are repeated; nothing is installed (or said) when every package is there.
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "FAIL: $1"
  echo "$2" | sed 's/^/    /'
  failures=$((failures + 1))
}

# Each case runs in a fresh shell, as ./play does (deps.sh turns on errexit).
run() { bash -c "source '$root/tools/deps.sh'; $1" 2>&1; }

out=$(run "wardwalk_logged '$tmp/a.log' 'the build' bash -c 'echo compiling; echo x.cpp:3: error: no; exit 7'"); rc=$?
[ "$rc" -eq 7 ] || fail "the failing step's status is passed on (got $rc)" "$out"
grep -qF "the build failed (exit status 7)" <<<"$out" || fail "the failure says what failed" "$out"
grep -qF "x.cpp:3: error: no" <<<"$out" || fail "the failure shows the end of the log" "$out"
grep -qF "$tmp/a.log" <<<"$out" || fail "the failure names the log" "$out"
grep -qF "compiling" "$tmp/a.log" || fail "the output went to the log" "$(cat "$tmp/a.log")"

# An error far from the end of a parallel build's output is still shown.
out=$(run "wardwalk_logged '$tmp/e.log' 'the build' bash -c 'echo y.cpp:1:1: error: early; for i in \$(seq 200); do echo noise \$i; done; exit 2'")
grep -qF "y.cpp:1:1: error: early" <<<"$out" || fail "the error line is shown though far from the end" "$out"
[ "$(wc -l <<<"$out")" -lt 50 ] || fail "a failure shows a few lines, not the whole log" "$out"
# Without an error line, the end of the log.
out=$(run "wardwalk_logged '$tmp/f.log' 'the step' bash -c 'for i in \$(seq 100); do echo line \$i; done; exit 3'")
grep -qF "line 100" <<<"$out" && ! grep -qF "line 50" <<<"$out" || fail "the end of the log, only the end" "$out"

out=$(run "wardwalk_logged '$tmp/b.log' 'the build' bash -c 'for i in \$(seq 500); do echo line \$i; done'; echo after"); rc=$?
[ "$rc" -eq 0 ] && [ "$out" = "after" ] || fail "a step that works is silent and the script goes on (exit $rc)" "$out"

printf 'a.cpp:1:2: warning: unused x [-Wunused]\nok\nb.cpp:9:1: warning: shadow [-Wshadow]\n' >"$tmp/c.log"
out=$(run "wardwalk_warnings '$tmp/c.log'")
grep -qF "2 compiler warning(s)" <<<"$out" && grep -qF "b.cpp:9:1: warning: shadow" <<<"$out" ||
  fail "warnings are counted and repeated" "$out"
printf 'all fine\n' >"$tmp/d.log"
out=$(run "wardwalk_warnings '$tmp/d.log'; echo after")
[ "$out" = "after" ] || fail "a clean build log adds nothing" "$out"

# A package that is surely there (the test runs under cmake): nothing to install, nothing said.
out=$(run "wardwalk_install_missing cmake bash; echo after \$WARDWALK_SAID_SOMETHING")
[ "$out" = "after 0" ] || fail "nothing missing: nothing said" "$out"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all deps.sh cases passed"
