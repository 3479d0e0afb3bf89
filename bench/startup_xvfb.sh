#!/bin/bash
# Start-up time of the whole program on a virtual X screen (Xvfb): from the
# start of the process to its main window being shown (mapped) and to the
# first picture of it on the screen that is not the empty screen's black.
# Runs the program RUNS times (default 5) and prints each time and the
# medians. A manual measurement, not part of make bench; needs xvfb, xdotool
# and imagemagick (scripts/setup.sh installs them).
#
# Usage: bench/startup_xvfb.sh                 (uses build/release/pictavo)
#        RUNS=9 DISPLAY_NUMBER=57 bench/startup_xvfb.sh
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${BIN:-$ROOT/build/release/pictavo}
RUNS=${RUNS:-5}
DISPLAY_NUMBER=${DISPLAY_NUMBER:-$((90 + RANDOM % 100))}
WORK=$(mktemp -d /tmp/pictavo_startup.XXXXXX)
export DISPLAY=":$DISPLAY_NUMBER"
export XDG_RUNTIME_DIR="$WORK/runtime"
export QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
[ -x "$BIN" ] || { echo "no program at $BIN (cmake --build build/release --target pictavo)"; exit 1; }

Xvfb "$DISPLAY" -screen 0 1280x800x24 >/dev/null 2>&1 &
XVFB_PID=$!
APP_PID=
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
sleep 1

now_ms() { date +%s%3N; }
median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

: >"$WORK/mapped"
: >"$WORK/painted"
for run in $(seq 1 "$RUNS"); do
  # Each run from a configuration of its own, so that no run starts from another's.
  export XDG_CONFIG_HOME="$WORK/config$run"
  start=$(now_ms)
  "$BIN" >/dev/null 2>&1 &
  APP_PID=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$APP_PID" 2>/dev/null | head -n 1)
  mapped=$(now_ms)
  painted=
  if [ -n "$window" ]; then
    # The first capture of the window with anything but black in it.
    for _ in $(seq 1 400); do
      mean=$(import -display "$DISPLAY" -window "$window" -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null)
      if [ -n "$mean" ] && awk -v m="$mean" 'BEGIN {exit !(m > 0.01)}'; then
        painted=$(now_ms)
        break
      fi
    done
  fi
  kill "$APP_PID" 2>/dev/null
  wait "$APP_PID" 2>/dev/null
  APP_PID=
  if [ -z "$window" ] || [ -z "$painted" ]; then
    echo "run $run: no window shown within 60 s"
    continue
  fi
  echo "run $run: shown after $((mapped - start)) ms, painted after $((painted - start)) ms"
  echo $((mapped - start)) >>"$WORK/mapped"
  echo $((painted - start)) >>"$WORK/painted"
done
[ -s "$WORK/mapped" ] || exit 1
echo "median: shown after $(median <"$WORK/mapped") ms, painted after $(median <"$WORK/painted") ms" \
  "over $(wc -l <"$WORK/mapped") runs"
