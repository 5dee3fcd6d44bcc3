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

# A layer's place in the order; not a layer: -1. Looked up in the shell itself, with no command
# started for each include: the check reads every include of the tree, and `./test` runs it (and
# its own test runs it on seven copies of the tree) on every build.
declare -A rank
for i in "${!layers[@]}"; do rank["${layers[$i]}"]=$i; done
own_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+)/'

library='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|GL/|KHR/|box2d/|recastnavigation/|Recast|Detour|spdlog/|fmt/|curl/|stb_)'
sdl='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|GL/|KHR/)'
bad=0
while IFS= read -r -d '' file; do
  rel="${file#"$root"/}"
  case "$rel" in
    src/*) layer="${rel#src/}"; layer="${layer%%/*}" ;;
    *) layer=game ;;
  esac
  own="${rank["$layer"]:--1}"
  if [ "$own" -lt 0 ]; then
    echo "$rel: folder '$layer' is not one of the layers (${layers[*]})"
    bad=1
    continue
  fi
  # Every include of the file, read once: the three rules below look at these lines.
  mapfile -t hits < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file")
  for hit in "${hits[@]}"; do
    n="${hit%%:*}"
    line="${hit#*:}"
    [[ "$line" =~ $own_include ]] || continue
    included="${BASH_REMATCH[1]}"
    r="${rank["$included"]:--1}"
    if [ "$r" -gt "$own" ]; then
      echo "$rel:$n: includes a higher layer ($included above $layer): ${line}"
      bad=1
    fi
  done
  if [ "$layer" != platform ]; then
    for hit in "${hits[@]}"; do
      [[ "${hit#*:}" =~ $library ]] || continue
      echo "$rel:${hit%%:*}: only src/platform may include a library header: ${hit#*:}"
      bad=1
    done
  else
    case "$rel" in
      src/platform/backends/sdl/*) ;;
      *)
        for hit in "${hits[@]}"; do
          [[ "${hit#*:}" =~ $sdl ]] || continue
          echo "$rel:${hit%%:*}: only src/platform/backends/sdl may include SDL or OpenGL: ${hit#*:}"
          bad=1
        done
        ;;
    esac
  fi
done < <(find "$root/src" "$root/apps" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0 | sort -z)

if [ "$bad" -ne 0 ]; then
  echo "layer check failed: see the lines above"
  exit 1
fi
echo "layer check passed"
