#!/bin/bash
# Metafiles at work for a person, on a virtual X screen (Xvfb):
#   the program starts with a default paper of 132 bytes declaring an
#   8000 x 8000 metafile, centred, and paints its new picture (the part of
#   the paper the frame shows), saying any refusal at most once;
#   the Open dialog previews a 64 KB metafile of 2722 full-picture
#   rectangles as soon as its name is typed, and Esc closes the dialog at once.
# Each step leaves a screenshot in the work folder it prints, to look at.
# A manual check, not part of ctest (scripts/setup.sh installs the tools).
#
# Usage: scripts/metafile_xvfb.sh            (builds build/release if needed)
set -u

WORK_NAME=pictavo_metafiles
EXTRA_TOOLS=g++
source "$(dirname "$0")/xvfb_common.sh"
export HOME="$WORK/home"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$HOME"

g++ -O2 -std=c++20 "$ROOT/bench/costly_metafiles.cpp" -o "$WORK/costly_metafiles" || exit 2
"$WORK/costly_metafiles" "$WORK" >/dev/null
"$WORK/costly_metafiles" "$WORK" paper
# The shipped layout with that paper as the default, centred.
sed -e "/^PaperStyles:/,/^END/s#^\( *PaperFileName = \).*#\1$WORK/paper_8000.emf#" \
  -e "/^PaperStyles:/,/^END/s#^\( *PaperLayout = \).*#\11#" "$BUILD_DIR/Config/Pictavo.cfg" >"$WORK/paper.cfg"
grep -A6 "^PaperStyles:" "$WORK/paper.cfg" | head -6

start_xvfb
"$BIN" /NOSPLASHSCREEN "/CFG:$WORK/paper.cfg" >"$WORK/program.log" 2>&1 &
APP_PID=$!
MAIN=$(timeout 60 xdotool search --sync --onlyvisible --name "^Pictavo" | head -1)
if [ -z "$MAIN" ]; then
  fail "no main window with the centred 8000 x 8000 paper (exit $(wait "$APP_PID"; echo $?))"
  cat "$WORK/program.log"
  exit 1
fi
sleep 3
import -window root "$WORK/paper_start.png"
if kill -0 "$APP_PID" 2>/dev/null; then pass "started with the centred metafile paper"; else fail "the program ended"; fi
boxes=$(xdotool search --onlyvisible --name "^Pictavo$" 2>/dev/null | grep -vc "^$MAIN$")
echo "message boxes up: $boxes (screenshot paper_start.png)"
xdotool windowactivate --sync "$MAIN" 2>/dev/null || xdotool windowfocus --sync "$MAIN"

# The Open dialog: the 64 KB file of rectangles typed in, previewed, Esc.
xdotool key --window "$MAIN" ctrl+o
DIALOG=$(timeout 20 xdotool search --sync --onlyvisible --name "^Open" | head -1)
[ -n "$DIALOG" ] || { fail "no Open dialog"; exit 1; }
sleep 1
xdotool type --delay 5 "$WORK/rectangles_2722_2000.emf"
sleep 4
import -window root "$WORK/open_preview.png"
# The first Esc closes the name's completion list when it is up, the next the dialog.
start=$(date +%s.%N)
xdotool key Escape
sleep 0.2
xdotool search --onlyvisible --name "^Open" >/dev/null 2>&1 && xdotool key Escape
while xdotool search --onlyvisible --name "^Open" >/dev/null 2>&1; do
  sleep 0.05
  [ "$(echo "$(date +%s.%N) - $start > 5" | bc)" = 1 ] && break
done
took=$(echo "$(date +%s.%N) - $start" | bc)
if [ "$(echo "$took < 1" | bc)" = 1 ]; then pass "Esc closed the Open dialog in $took s"; else fail "Esc took $took s"; fi
import -window root "$WORK/after_escape.png"
echo "work folder: $WORK"
exit "$FAILURES"
