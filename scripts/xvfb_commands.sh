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

WORK_NAME=pictavo_commands
EXTRA_TOOLS=
source "$(dirname "$0")/xvfb_common.sh"
# A fresh home folder: the first start's default layout.
export HOME="$WORK/home"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$HOME"

start_xvfb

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
drag_stroke $((CX - 60)) $((CY - 20)) 12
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
