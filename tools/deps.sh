#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing.
# Sourced by ./play and ./test; a second run finds everything and installs nothing.
set -euo pipefail

WARDWALK_PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
  libgl1-mesa-dri libglm-dev libbox2d-dev librecast-dev nlohmann-json3-dev
  libspdlog-dev libcli11-dev libcurl4-openssl-dev libstb-dev
)
WARDWALK_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth python3)

wardwalk_install_missing() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
