#!/usr/bin/env bash
# Fails when a source file reaches up the layers or past the engine layer to a library.
#
# The game is built in layers, each a library that links only the ones below it:
#   platform -> framework -> data -> ads -> avatars -> hospital -> hospital_ui -> minigames
#   -> dentist -> game
# A file may include headers of its own layer and of the layers below. Third-party headers (SDL,
# OpenGL, Box2D, Recast/Detour, spdlog, fmt, curl, stb) belong to src/platform alone, and SDL and
# OpenGL to src/platform/backends/sdl alone. glm and the engine's JSON value (nlohmann) are the
# engine's vocabulary and may be used anywhere.
#
# The executable (apps/) stands on top of everything, with the game.
#
# Usage: tools/check_layers.sh [ROOT]   (default: the repository this script is in)
set -u
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
layers=(platform framework data ads avatars hospital hospital_ui minigames dentist game)

rank_of() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

library='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|GL/|KHR/|box2d/|recastnavigation/|Recast|Detour|spdlog/|fmt/|curl/|stb_)'
sdl='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|GL/|KHR/)'
bad=0
while IFS= read -r -d '' file; do
  rel="${file#"$root"/}"
  case "$rel" in
    src/*) layer="${rel#src/}"; layer="${layer%%/*}" ;;
    *) layer=game ;;
  esac
  own=$(rank_of "$layer")
  if [ "$own" -lt 0 ]; then
    echo "$rel: folder '$layer' is not one of the layers (${layers[*]})"
    bad=1
    continue
  fi
  while IFS= read -r hit; do
    n="${hit%%:*}"
    line="${hit#*:}"
    included=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+)\/.*/\1/' <<<"$line")
    [ "$included" = "$line" ] && continue
    r=$(rank_of "$included")
    if [ "$r" -gt "$own" ]; then
      echo "$rel:$n: includes a higher layer ($included above $layer): ${line}"
      bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
  if [ "$layer" != platform ]; then
    while IFS= read -r hit; do
      echo "$rel:${hit%%:*}: only src/platform may include a library header: ${hit#*:}"
      bad=1
    done < <(grep -nE "$library" "$file")
  else
    case "$rel" in
      src/platform/backends/sdl/*) ;;
      *)
        while IFS= read -r hit; do
          echo "$rel:${hit%%:*}: only src/platform/backends/sdl may include SDL or OpenGL: ${hit#*:}"
          bad=1
        done < <(grep -nE "$sdl" "$file")
        ;;
    esac
  fi
done < <(find "$root/src" "$root/apps" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0 | sort -z)

if [ "$bad" -ne 0 ]; then
  echo "layer check failed: see the lines above"
  exit 1
fi
echo "layer check passed"
