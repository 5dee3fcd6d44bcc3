#!/usr/bin/env bash
# Shared by ./play and ./test: installs the Debian packages the build needs (only those that are
# missing), and runs the long steps (package manager, configure, build) with their output in a log
# file, so that the terminal says what is happening in a few lines and a failure names the log.
# A second run finds everything installed and only rebuilds what changed.
set -euo pipefail

WARDWALK_PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core
  libgl1-mesa-dri libglm-dev libbox2d-dev librecast-dev nlohmann-json3-dev
  libspdlog-dev libcli11-dev libcurl4-openssl-dev libstb-dev
)
# tools/balance-report draws its plots with matplotlib; its ctest entry runs in ./test.
WARDWALK_BALANCE_PACKAGES=(python3-matplotlib)
WARDWALK_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth python3 "${WARDWALK_BALANCE_PACKAGES[@]}")
# ./test --fuzz: libFuzzer comes with clang's run-time libraries.
WARDWALK_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

WARDWALK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WARDWALK_LOGS="$WARDWALK_ROOT/build/logs"
# Parallel compile jobs: all cores unless WARDWALK_JOBS says otherwise.
WARDWALK_JOBS="${WARDWALK_JOBS:-$(nproc)}"
# Set once a step has told the terminal something, so that ./play can end the story with "starting".
WARDWALK_SAID_SOMETHING=0

wardwalk_say() { echo "wardwalk: $*"; }

# wardwalk_logged LOG WHAT COMMAND...: runs COMMAND with its output appended to LOG; on failure
# says WHAT failed, shows the end of the log and names it, and returns the command's status.
wardwalk_logged() {
  local log="$1" what="$2"
  shift 2
  mkdir -p "$(dirname "$log")"
  local status=0
  "$@" >>"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    # In a parallel build the error can be far from the end: show the error lines when there are any.
    local errors='(: error:|: fatal error:|undefined reference|CMake Error|^E: )'
    if grep -qE "$errors" "$log"; then
      echo "wardwalk: $what failed (exit status $status):" >&2
      grep -E -A3 "$errors" "$log" | head -n 40 | sed 's/^/    /' >&2
    else
      echo "wardwalk: $what failed (exit status $status). The last lines of its output:" >&2
      tail -n 25 "$log" | sed 's/^/    /' >&2
    fi
    echo "wardwalk: the whole output is in $log" >&2
  fi
  return "$status"
}

# wardwalk_warnings LOG: repeats the compiler's warnings from a build log (a clean build has none).
wardwalk_warnings() {
  local n
  n="$(grep -c 'warning:' "$1" || true)"
  [ "$n" -eq 0 ] && return 0
  echo "wardwalk: the build gave $n compiler warning(s) (whole output in $1):" >&2
  grep 'warning:' "$1" | sed 's/^/    /' | head -n 20 >&2
}

wardwalk_install_missing() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local log="$WARDWALK_LOGS/packages.log"
  mkdir -p "$WARDWALK_LOGS"
  : >"$log"
  WARDWALK_SAID_SOMETHING=1
  local noun=packages
  [ ${#missing[@]} -eq 1 ] && noun=package
  wardwalk_say "installing ${#missing[@]} $noun from Debian's registry (${missing[*]}); details in $log"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
    wardwalk_say "this needs root: sudo may ask for your password"
  fi
  # env inside sudo: sudo clears the environment, and a package that asks a question would hang.
  wardwalk_logged "$log" "updating the package lists" "${sudo[@]}" apt-get update
  wardwalk_logged "$log" "installing the packages" \
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# wardwalk_build DIR BUILD_TYPE TESTS(ON|OFF) [TARGET...]: configures DIR once and builds it,
# saying so on the terminal the first time (when it takes minutes) and staying quiet afterwards.
wardwalk_build() {
  local dir="$1" type="$2" tests="$3"
  shift 3
  local log="$dir/build.log"
  mkdir -p "$dir"
  : >"$log"
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    wardwalk_say "building the ${type} build in ${dir#"$WARDWALK_ROOT"/} (the first build takes a few minutes); details in $log"
    WARDWALK_SAID_SOMETHING=1
    # WARDWALK_UNITY and WARDWALK_BENCH (ON or OFF), when set, choose the unity build and the
    # benchmarks at this first configure (CI: a unity build without benchmarks).
    local options=()
    [ -n "${WARDWALK_UNITY:-}" ] && options+=(-DWARDWALK_UNITY="$WARDWALK_UNITY")
    [ -n "${WARDWALK_BENCH:-}" ] && options+=(-DWARDWALK_BENCH="$WARDWALK_BENCH")
    wardwalk_logged "$log" "configuring the build" \
      cmake -S "$WARDWALK_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DWARDWALK_TESTS="$tests" "${options[@]}"
  fi
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  wardwalk_logged "$log" "the build" cmake --build "$dir" "${targets[@]}" -j"$WARDWALK_JOBS"
  wardwalk_warnings "$log"
}
