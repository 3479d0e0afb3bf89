#!/usr/bin/env bash
# The cost of opening small files that ask for large pictures: writes them
# with tests/large_files/make_large_files.cpp, then opens each in turn in the
# Release program (bench/open_cost_main.cpp) under /usr/bin/time -v and prints
# one table row a file: its size, the open's wall time, the process's peak
# resident set and what the program said. Files run one at a time: some take
# gigabytes.
#
#   bench/open_cost.sh [name ...]     # names from the table's first column; none: all
#
# BUILD_DIR (build/release) is the Release tree; FILES_DIR (BUILD_DIR/large_files)
# receives the files; OPEN_TIMEOUT (300) seconds stops one open; OPEN_COST
# names another build of the opening program (kept beside its resources).
# The program runs on Qt's offscreen platform; ON_X=1 runs it on an X server of
# its own (Xvfb), where painting the progress dialog costs what it costs on a desktop.
# OPEN_PROGRESS_DELAY=0 shows the progress dialog from the start of each load.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build/release}
FILES_DIR=${FILES_DIR:-$BUILD_DIR/large_files}
OPEN_TIMEOUT=${OPEN_TIMEOUT:-300}

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPICTAVO_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD_DIR" -j "${JOBS:-4}" --target pictavo_open_cost >/dev/null
mkdir -p "$FILES_DIR"
maker="$FILES_DIR/make_large_files"
if [ ! -x "$maker" ] || [ tests/large_files/make_large_files.cpp -nt "$maker" ]; then
  g++ -O2 -std=c++20 tests/large_files/make_large_files.cpp -lz -o "$maker"
  rm -f "$FILES_DIR/written"
fi
if [ ! -f "$FILES_DIR/written" ]; then
  "$maker" "$FILES_DIR" >/dev/null
  touch "$FILES_DIR/written"
fi

if [ "${ON_X:-0}" = 1 ]; then
  display=:$((200 + $$ % 500))
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null' EXIT
  sleep 1
  export DISPLAY=$display QT_QPA_PLATFORM=xcb
fi

files=(
  document_1x16384.pvx document_2x16384.pvx document_4x16384.pvx document_300x1024.pvx
  icon_250_shared_1024.ico cursor_250_shared_1024.cur icon_one_16384.ico
  animation_250x1024.ani animation_4000x256.ani
  grey1_8192.png grey1_16384.png
  header_7000.jpg header_7400.jpg header_7800.jpg
  rectangle_4000.emf rectangle_4096.wmf
  icon_65535_pixels.ico
  rectangle_16384.emf rectangle_16384.wmf
)
if [ $# -gt 0 ]; then files=("$@"); fi

echo "| file | size | open | process | peak memory | said |"
echo "|---|---|---|---|---|---|"
for name in "${files[@]}"; do
  path="$(cd "$FILES_DIR" && pwd)/$name"
  size=$(stat -c %s "$path")
  log=$(mktemp)
  line=$(timeout "$OPEN_TIMEOUT" /usr/bin/time -v "${OPEN_COST:-$BUILD_DIR/pictavo_open_cost}" "$path" 2>"$log" || true)
  wall=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$log")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$log")
  rm -f "$log"
  open=$(sed -n 's/^open \([0-9.]*\) s.*/\1 s/p' <<<"$line")
  said=$(sed -n 's/^[^)]*), said: //p' <<<"$line")
  said=${said//$path/$name}
  [ -z "$line" ] && open="stopped after $OPEN_TIMEOUT s"
  echo "| $name | $size | ${open:-?} | ${wall:-?} | $(( ${rss:-0} / 1024 )) MiB | ${said} |"
done
