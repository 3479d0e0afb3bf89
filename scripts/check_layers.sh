#!/usr/bin/env bash
# Checks the layer map: each folder includes only from the folders below it,
# only the Qt back-end platform/qt/ (and its tests) include Qt headers, and
# the back-end reaches none of the control tree's headers, not even through
# other headers.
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
    # The folder the include names, without a process per line.
    [[ ${line#*:} =~ \"([^/\"]+)/ ]] || continue
    inc=${BASH_REMATCH[1]}
    case " ${allowed[$layer]} " in
      *" $inc "*) ;;
      *) if [ -d "$inc" ] && [ -n "${allowed[$inc]+x}" ]; then echo "layering: $file includes from $inc/"; status=1; fi ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$layer" --include='*.h' --include='*.cpp' | sed -E 's/^([^:]+):[0-9]+:/\1:/')
done
qtinclude='^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q[A-Za-z]'
backend='^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/qt/'
# Qt only inside the back-end and its tests.
qt=$(grep -rlE "$qtinclude" --include='*.h' --include='*.cpp' \
  platform foundation raster document brushes widgets canvas controls shell tests fuzz bench 2>/dev/null |
  grep -vE '^(platform/qt|tests/platform/qt)/')
if [ -n "$qt" ]; then echo "Qt headers outside platform/qt/: $qt"; status=1; fi
# The class library never reaches into the back-end.
lib=$(grep -rlE "$backend" --include='*.h' --include='*.cpp' platform 2>/dev/null | grep -v '^platform/qt/')
if [ -n "$lib" ]; then echo "platform/ outside qt/ includes the back-end: $lib"; status=1; fi
# The back-end reaches controls through window_client.h: no file of it may
# reach the control tree's headers through any chain of project includes.
tree=" platform/controls.h platform/forms.h platform/components.h platform/edits.h "
# The project headers each file of platform/ includes, read in one pass.
declare -A includes=()
while IFS= read -r line; do
  file=${line%%:*}
  inc=${line#*\"}
  includes[$file]+="${inc%\"} "
done < <(grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/[^"]+"' platform --include='*.h' --include='*.cpp')
for start in $(find platform/qt -name '*.h' -o -name '*.cpp' | sort); do
  declare -A via=(["$start"]="")
  queue=("$start")
  while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    for dep in ${includes[$file]:-}; do
      [ -n "${via[$dep]+x}" ] && continue
      via[$dep]=$file
      case "$tree" in
        *" $dep "*)
          chain=$dep
          step=$file
          while [ -n "$step" ]; do chain="$step -> $chain"; step=${via[$step]}; done
          echo "back-end reaches the control tree: $chain"
          status=1
          ;;
        *) queue+=("$dep") ;;
      esac
    done
  done
  unset via
done
# Elsewhere only the entry points that start Qt include a back-end header:
# the program's main, the test main and the fuzz targets (one shared fuzz
# header among them).
entry=$(grep -rnE "$backend" --include='*.h' --include='*.cpp' \
  foundation raster document brushes widgets canvas controls shell tests fuzz bench 2>/dev/null |
  grep -vE '^tests/platform/qt/' |
  grep -vE '^(shell/main\.cpp|tests/support/test_main\.cpp|fuzz/[a-z_]+\.(cpp|h)):[0-9]+:#include "platform/qt/qt_application\.h"$' |
  sed -E 's/:[0-9]+:.*//')
if [ -n "$entry" ]; then echo "back-end headers outside platform/qt/: $entry"; status=1; fi
[ $status -eq 0 ] && echo "layering: ok"
exit $status
