#!/bin/bash
# How far the paint trails the pointer: strokes dragged over a large picture
# at a low zoom on a virtual X screen (Xvfb), timed from the pointer's last
# move to the window's last drawing. bench/x_stroke_trail moves the pointer
# through XTEST in even steps every 10 ms (a mouse reporting at 100 Hz), holds
# the button until the window has drawn nothing for 3 s, and takes the
# drawings' times from the X server (DAMAGE). Each round starts the program
# afresh on a white picture of PICTURE pixels (default 4000x3000) with the
# brush BRUSH (a settings name: WaterColor, ColorTubs, Quorin, OilPastel,
# Pencil, Felt, FeltBrush, ...) at nib size SIZE and zoom ZOOM % in a 1280 x
# 1000 window, and drags STROKES strokes (default 5) of MOVES moves (default
# 60) of STEP screen pixels (default 5,1; 2,1 at 5 %). Prints every stroke and
#     <build> median trail <N> ms over <n> strokes
# A manual measurement, not part of make bench; needs xvfb, xdotool and
# imagemagick (scripts/setup.sh installs them) and the Release build with the
# bench on.
#
# With BEFORE set to another build of the program (a copy in the build
# folder, where it finds the same configuration and pictures), the two take
# turns, ROUNDS rounds (default 3) each, so that they are compared in the
# same minutes.
#
# Usage: bench/stroke_trail_xvfb.sh
#        BRUSH=Quorin ZOOM=25 DISPLAY_NUMBER=57 bench/stroke_trail_xvfb.sh
#        BEFORE=build/release/pictavo_before bench/stroke_trail_xvfb.sh
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD_DIR:-$ROOT/build/release}
case "$BUILD" in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
BIN=${BIN:-$BUILD/pictavo}
TRAIL=$BUILD/bench/x_stroke_trail
BRUSH=${BRUSH:-WaterColor}
SIZE=${SIZE:-100}
ZOOM=${ZOOM:-10}
PICTURE=${PICTURE:-4000x3000}
STROKES=${STROKES:-5}
MOVES=${MOVES:-60}
ROUNDS=${ROUNDS:-3}
if [ "$ZOOM" -le 5 ]; then STEP=${STEP:-2,1}; else STEP=${STEP:-5,1}; fi
DISPLAY_NUMBER=${DISPLAY_NUMBER:-$((90 + RANDOM % 100))}
BEFORE=${BEFORE:-}
for f in "$BIN" "$TRAIL" ${BEFORE:+"$BEFORE"}; do
  [ -x "$f" ] || { echo "no program at $f (cmake --build $BUILD --target pictavo resources x_stroke_trail)"; exit 1; }
done
WORK=$(mktemp -d /tmp/pictavo_trail.XXXXXX)
export DISPLAY=":$DISPLAY_NUMBER"
export XDG_RUNTIME_DIR="$WORK/runtime"
export QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
APP_PID=
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
for _ in $(seq 1 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done

convert -size "$PICTURE" xc:white "$WORK/picture.png"
PICTURE_WIDTH=${PICTURE%x*}
PICTURE_HEIGHT=${PICTURE#*x}

# The shipped configuration with the brush, its size, the zoom and the
# window's place set.
configure() {
  local folder="$WORK/config/Pictavo/Config"
  mkdir -p "$folder"
  sed -e "/^  ${BRUSH}NibSize = /d" -e "s/^  Painter = .*/  Painter = $BRUSH\n  ${BRUSH}NibSize = $SIZE/" \
    -e "/^  Zoom: /,/END/ s/Level = .*/Level = $ZOOM/" \
    -e "/^  Main: /,/AltLayout/ { s/BoundsRect.Left = .*/BoundsRect.Left = 0/; s/BoundsRect.Top = .*/BoundsRect.Top = 0/;
        s/BoundsRect.Width = .*/BoundsRect.Width = 1280/; s/BoundsRect.Height = .*/BoundsRect.Height = 1000/; s/IsMaximized = .*/IsMaximized = False/ }" \
    "$BUILD/Config/Pictavo.cfg" >"$folder/Pictavo.cfg"
}

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# One round of Name ("program" or "before"): its strokes' trails go to its file.
run_one() {
  local name=$1 bin=$2 main x y
  rm -rf "$WORK/config"
  configure
  XDG_CONFIG_HOME="$WORK/config" HOME="$WORK" "$bin" /NOSPLASHSCREEN "$WORK/picture.png" >"$WORK/$name.log" 2>&1 &
  APP_PID=$!
  main=$(timeout 60 xdotool search --sync --onlyvisible --name "^Pictavo" | head -1)
  [ -n "$main" ] || { echo "$name: no main window"; return; }
  sleep 3
  # The picture is centred in the drawing area (about 668, 454 in this
  # window); the strokes start an eighth into it.
  x=$((668 - PICTURE_WIDTH * ZOOM / 200 + PICTURE_WIDTH * ZOOM / 800))
  y=$((454 - PICTURE_HEIGHT * ZOOM / 200 + PICTURE_HEIGHT * ZOOM / 800))
  echo "$name ($(uptime | sed 's/.*average: //')):"
  "$TRAIL" -s "$STROKES" -n "$MOVES" -d "$STEP" -q 3000 "$main" "$x,$y" | tee -a "$WORK/$name.lines" | sed 's/^/  /'
  kill "$APP_PID" 2>/dev/null
  wait "$APP_PID" 2>/dev/null
  APP_PID=
}

for round in $(seq 1 "$ROUNDS"); do
  if [ -n "$BEFORE" ] && [ $((round % 2)) -eq 1 ]; then
    run_one before "$BEFORE"
    run_one program "$BIN"
  else
    run_one program "$BIN"
    [ -n "$BEFORE" ] && run_one before "$BEFORE"
  fi
done
for name in before program; do
  [ -f "$WORK/$name.lines" ] || continue
  n=$(grep -c '^trail' "$WORK/$name.lines")
  echo "$name median trail $(grep '^trail' "$WORK/$name.lines" | awk '{print $2}' | median) ms over $n strokes"
done
