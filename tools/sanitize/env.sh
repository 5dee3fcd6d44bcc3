#!/usr/bin/env bash
# Sourced by ./test --sanitize and ./test --fuzz: the compile flags and the run-time options of
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer. Any finding stops the program
# with a non-zero status (UBSan too: by default it would only print and go on), so a test that
# trips one fails.
WARDWALK_SANITIZE_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
_wardwalk_supp="$WARDWALK_ROOT/tools/sanitize"
# verify_asan_link_order=0: the window tests preload Mesa's renderer (tests/CMakeLists.txt).
# exitcode 23 for every sanitizer, so a log or a test can tell a finding from an ordinary failure.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=23:verify_asan_link_order=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=23:suppressions=$_wardwalk_supp/ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="exitcode=23:suppressions=$_wardwalk_supp/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset _wardwalk_supp
