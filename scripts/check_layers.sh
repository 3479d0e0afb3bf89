#!/usr/bin/env bash
# Checks the layer map: each folder includes only from the folders below it,
# and only platform/ (and its tests) include Qt headers.
set -u
root=${1:-.}
cd "$root" || exit 2
declare -A allowed=(
  [platform]="platform"
  [foundation]="platform foundation"
  [raster]="platform foundation raster"
  [document]="platform foundation raster document"
  [brushes]="platform foundation raster document brushes"
  [widgets]="platform foundation raster document widgets"
  [canvas]="platform foundation raster document brushes widgets canvas"
  [controls]="platform foundation raster document brushes widgets canvas controls"
  [shell]="platform foundation raster document brushes widgets canvas controls shell"
)
status=0
for layer in "${!allowed[@]}"; do
  [ -d "$layer" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    inc=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$line")
    case " ${allowed[$layer]} " in
      *" $inc "*) ;;
      *) if [ -d "$inc" ] && [ -n "${allowed[$inc]+x}" ]; then echo "layering: $file includes from $inc/"; status=1; fi ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$layer" --include='*.h' --include='*.cpp' | sed -E 's/^([^:]+):[0-9]+:/\1:/')
done
qt=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q[A-Za-z]' --include='*.h' --include='*.cpp' \
  foundation raster document brushes widgets canvas controls shell tests/foundation tests/raster tests/document \
  tests/brushes tests/widgets tests/canvas tests/controls tests/shell tests/support fuzz bench 2>/dev/null)
if [ -n "$qt" ]; then echo "Qt headers outside platform/: $qt"; status=1; fi
[ $status -eq 0 ] && echo "layering: ok"
exit $status
