#!/usr/bin/env bash
# The layer check must catch what it exists for: an include that looks up, a library header in
# game code, SDL in the engine outside its backend. Each case copies the tree, plants one include
# and expects a failure naming the file.
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check="$root/tools/check_layers.sh"
failures=0

expect() {  # expect FILE LINE WANTED_MESSAGE
  local tmp
  tmp=$(mktemp -d)
  cp -r "$root/src" "$root/apps" "$tmp/"
  echo "$2" >>"$tmp/$1"
  local out rc
  out=$(bash "$check" "$tmp" 2>&1); rc=$?
  rm -rf "$tmp"
  if [ "$rc" -eq 0 ] || ! grep -qF "$1" <<<"$out" || ! grep -qF "$3" <<<"$out"; then
    echo "FAIL: '$2' in $1 gave (exit $rc):"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok: $1 <- $2"
  fi
}

bash "$check" "$root" >/dev/null || { echo "FAIL: the tree itself does not pass"; failures=$((failures + 1)); }
expect src/avatars/NPC.cpp '#include "hospital_ui/CameraManager.h"' "higher layer"
expect src/hospital/HospitalWorld.cpp '#include <box2d/box2d.h>' "library header"
expect src/framework/MessageSystem.cpp '#include <spdlog/spdlog.h>' "library header"
expect src/data/SaveManager.cpp '#include "game/Scene_Game.h"' "higher layer"
expect src/platform/Log.cpp '#include <SDL.h>' "SDL or OpenGL"
expect apps/wardwalk/main.cpp '#include <curl/curl.h>' "library header"
[ "$failures" -eq 0 ] || exit 1
