#!/bin/bash
# The commands at work for a person, on a virtual X screen (Xvfb), from a
# first start with the default layout (a fresh home folder):
#   new picture (Ctrl+N), a stroke, copy (Ctrl+C), paste as a frame
#   (Ctrl+V), preview playing (F9), zoom in three steps to 400 % (Ctrl+W), undo
#   (Ctrl+Z); then the drawing area's context menu (and the image strip's
#   at STRIP_X, STRIP_Y when given) and the About window (Alt+H, B).
# Each step leaves a screenshot in the work folder it prints, to look at.
# A manual check, not part of ctest. Needs xvfb, xdotool and imagemagick
# (scripts/setup.sh installs them).
#
# Usage: scripts/xvfb_commands.sh            (builds build/release if needed)
#        BUILD_DIR=build/test scripts/xvfb_commands.sh
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-build/release}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
BIN="$BUILD_DIR/pictavo"
WORK=$(mktemp -d /tmp/pictavo_commands.XXXXXX)
DISPLAY_NUMBER=${DISPLAY_NUMBER:-$((90 + RANDOM % 100))}
export DISPLAY=":$DISPLAY_NUMBER"
export HOME="$WORK/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_RUNTIME_DIR="$WORK/runtime"
export QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

FAILURES=0
XVFB_PID=
APP_PID=
pass() { echo "PASS: $*"; }
fail() {
  echo "FAIL: $*"
  FAILURES=$((FAILURES + 1))
}
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

for tool in Xvfb xdotool import compare convert; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (run scripts/setup.sh)"; exit 2; }
done
if [ ! -x "$BIN" ]; then
  echo "== building $BIN"
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPICTAVO_TESTS=OFF \
    -DPICTAVO_BENCH=OFF >/dev/null && cmake --build "$BUILD_DIR" --target pictavo >/dev/null || exit 2
fi

Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

"$BIN" /NOSPLASHSCREEN >"$WORK/program.log" 2>&1 &
APP_PID=$!
MAIN=$(timeout 60 xdotool search --sync --onlyvisible --name "^Pictavo" | head -1)
[ -n "$MAIN" ] || { fail "no main window"; exit 1; }
sleep 2
xdotool windowactivate --sync "$MAIN" 2>/dev/null || xdotool windowfocus --sync "$MAIN"
shot() { sleep "${2:-1}"; import -window root "$WORK/$1.png"; }
key() { xdotool key --window "$MAIN" "$@"; sleep 0.5; }
changed() { compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 | cut -d' ' -f1; }
shot start

key ctrl+n
shot new
pass "new picture: \"$(xdotool getwindowname "$MAIN")\""

eval "$(xdotool getwindowgeometry --shell "$MAIN")"
CX=$((X + WIDTH / 2))
CY=$((Y + HEIGHT / 2))
xdotool mousemove $((CX - 60)) $((CY - 20))
sleep 0.2
xdotool mousedown 1
for step in $(seq 0 12); do
  xdotool mousemove $((CX - 60 + step * 10)) $((CY - 20 + step * 3))
  sleep 0.03
done
xdotool mouseup 1
shot stroke
n=$(changed new stroke)
if [ "${n%.*}" -gt 50 ] 2>/dev/null; then pass "the stroke shows ($n pixels)"; else fail "no stroke ($n)"; fi

key ctrl+c
key ctrl+v
shot pasted 2
n=$(changed stroke pasted)
if [ "${n%.*}" -gt 0 ] 2>/dev/null; then pass "paste changed the window ($n pixels: the organiser's new frame)"; else fail "paste changed nothing"; fi

key F9
shot playing 2
key F9
# Zoom in steps 200, 300, 400 % (the zoom box on the tool bar shows it).
key ctrl+w
key ctrl+w
key ctrl+w
shot zoom400
n=$(changed pasted zoom400)
if [ "${n%.*}" -gt 500 ] 2>/dev/null; then pass "zoomed in ($n pixels)"; else fail "zoom changed little ($n)"; fi

key ctrl+z
shot undone
n=$(changed zoom400 undone)
if [ "${n%.*}" -gt 0 ] 2>/dev/null; then pass "undo changed the window ($n pixels)"; else fail "undo changed nothing"; fi

# The drawing area's context menu (the selection's, after Select All).
key ctrl+a
xdotool mousemove "$CX" "$CY" click 3
shot selection_menu
key Escape
# The image strip's context menu, where the default layout puts the organiser.
if [ -n "${STRIP_X:-}" ]; then
  xdotool mousemove "$STRIP_X" "$STRIP_Y" click 3
  shot image_menu
  key Escape
fi

# The About window, from the Help menu by its keys.
key alt+h
key b
shot about 2
key Escape

echo "screenshots in $WORK"
[ "$FAILURES" -eq 0 ]
