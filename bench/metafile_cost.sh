#!/usr/bin/env bash
# The time to open small metafiles that ask for a great deal of drawing:
# writes them with bench/costly_metafiles.cpp, then opens each in turn in the
# Release program (bench/open_cost_main.cpp, the Open command's own call) and
# prints one table row a file: its size, the open's wall time and what the
# program said.
#
#   bench/metafile_cost.sh [name ...]     # names as the table shows them; none: all
#
# BUILD_DIR (build/release) is the Release tree; FILES_DIR (BUILD_DIR/costly_metafiles)
# receives the files; OPEN_TIMEOUT (600) seconds stops one open; OPEN_COST
# names another build of the opening program (kept beside its resources).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build/release}
FILES_DIR=${FILES_DIR:-$BUILD_DIR/costly_metafiles}
OPEN_TIMEOUT=${OPEN_TIMEOUT:-600}

if [ -z "${OPEN_COST:-}" ]; then
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPICTAVO_TESTS=OFF >/dev/null
  fi
  cmake --build "$BUILD_DIR" -j "${JOBS:-4}" --target pictavo_open_cost >/dev/null
fi
mkdir -p "$FILES_DIR"
maker="$FILES_DIR/costly_metafiles"
if [ ! -x "$maker" ] || [ bench/costly_metafiles.cpp -nt "$maker" ]; then
  g++ -O2 -std=c++20 bench/costly_metafiles.cpp -o "$maker"
fi
mapfile -t all < <("$maker" "$FILES_DIR" | cut -d' ' -f1)
files=("${all[@]}")
if [ $# -gt 0 ]; then files=("$@"); fi

echo "| file | size | open | said |"
echo "|---|---|---|---|"
for name in "${files[@]}"; do
  path="$(cd "$FILES_DIR" && pwd)/$name"
  size=$(stat -c %s "$path")
  line=$(timeout "$OPEN_TIMEOUT" "${OPEN_COST:-$BUILD_DIR/pictavo_open_cost}" "$path" 2>/dev/null || true)
  open=$(sed -n 's/^open \([0-9.]*\) s.*/\1 s/p' <<<"$line")
  said=$(sed -n 's/^[^)]*), said: //p' <<<"$line")
  [ -z "$line" ] && open="stopped after $OPEN_TIMEOUT s"
  echo "| $name | $size | ${open:-?} | ${said} |"
done
