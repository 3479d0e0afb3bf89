#!/bin/bash
# Start-up time of the whole program on a virtual X screen (Xvfb), side by
# side with a bare Qt window: from the start of the process to its first
# top-level window being mapped and to that window's first paint (the first
# drawing after which it shows more than black). bench/x_paint_watch starts
# each program and sees the map and the drawing as the X server reports them
# (no polling), the drawing at the server's time of it. The program runs without its splash screen, so that its first
# window is the main window, each run from a configuration of its own; the
# bare window (bench/bare_qt_window) gets the main window's size. RUNS runs of
# each (default 10), interleaved (the two alternate which goes first), then
#     painted median <N> ms, bare window median <M> ms
# A manual measurement, not part of make bench; needs xvfb (scripts/setup.sh
# installs it) and the Release build with the bench on.
#
# With BEFORE set to another build of the program (a copy in the build
# folder, where it finds the same configuration and pictures), that one takes
# its turns in the same runs (program, before, bare window, rotating who goes
# first), so that two builds are compared in the same minutes.
#
# With SESSION_BUS=1 both programs run with a session message bus of their
# own (dbus-daemon), as on a desktop; without it there is none, and Qt's
# accessibility bridge looks for one at the first show by trying to launch it.
#
# Usage: bench/startup_xvfb.sh                 (uses build/release)
#        RUNS=20 DISPLAY_NUMBER=57 bench/startup_xvfb.sh
#        BEFORE=build/release/pictavo_before bench/startup_xvfb.sh
#        SESSION_BUS=1 bench/startup_xvfb.sh
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD_DIR:-$ROOT/build/release}
case "$BUILD" in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
BIN=${BIN:-$BUILD/pictavo}
WATCH=$BUILD/bench/x_paint_watch
BARE=$BUILD/bench/bare_qt_window
RUNS=${RUNS:-10}
DISPLAY_NUMBER=${DISPLAY_NUMBER:-$((90 + RANDOM % 100))}
BEFORE=${BEFORE:-}
SESSION_BUS=${SESSION_BUS:-}
for f in "$BIN" "$WATCH" "$BARE" ${BEFORE:+"$BEFORE"}; do
  [ -x "$f" ] || { echo "no program at $f (cmake --build $BUILD --target pictavo resources x_paint_watch bare_qt_window)"; exit 1; }
done
WORK=$(mktemp -d /tmp/pictavo_startup.XXXXXX)
export DISPLAY=":$DISPLAY_NUMBER"
export XDG_RUNTIME_DIR="$WORK/runtime"
export QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
BUS_PID=
if [ -n "$SESSION_BUS" ]; then
  BUS_PID=$(dbus-daemon --session --address="unix:path=$XDG_RUNTIME_DIR/bus" --fork --print-pid 2>/dev/null) ||
    { echo "no session bus (dbus-daemon)"; exit 1; }
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
fi

# A black root (-br): a closed window leaves black behind, so the next run's
# window starts black as the watcher expects. Without it the server keeps the
# last run's pixels on the root, a new window shows them until it draws, and
# its first drawing of any size counts as painted.
Xvfb "$DISPLAY" -br -screen 0 1280x800x24 >/dev/null 2>&1 &
XVFB_PID=$!
cleanup() {
  [ -n "$BUS_PID" ] && kill "$BUS_PID" 2>/dev/null
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
for _ in $(seq 1 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

SIZE=
# One run of Name ("program", "before" or "bare"); appends its times to the
# files of that name and prints them.
run_one() {
  local name=$1 run=$2 line
  if [ "$name" = program ]; then
    line=$(XDG_CONFIG_HOME="$WORK/config$run" timeout 90 "$WATCH" -t 60000 "$BIN" /NOSPLASHSCREEN 2>&1)
  elif [ "$name" = before ]; then
    line=$(XDG_CONFIG_HOME="$WORK/before$run" timeout 90 "$WATCH" -t 60000 "$BEFORE" /NOSPLASHSCREEN 2>&1)
  else
    line=$(timeout 90 "$WATCH" -t 60000 "$BARE" ${SIZE/x/ } 2>&1)
  fi
  # "mapped <ms> exposed <ms> painted <ms> size <w>x<h>"
  set -- $line
  if [ "${1:-}" != mapped ] || [ $# -lt 8 ]; then
    echo "run $run, $name: $line"
    return
  fi
  echo "run $run, $name: mapped after $2 ms, painted after $6 ms ($8)"
  echo "$2" >>"$WORK/$name.mapped"
  echo "$6" >>"$WORK/$name.painted"
  [ "$name" = program ] && [ -z "$SIZE" ] && SIZE=$8
  return 0
}

: >"$WORK/program.painted" >"$WORK/bare.painted" >"$WORK/before.painted"
for run in $(seq 1 "$RUNS"); do
  # The first run is the program's, which gives the bare window its size.
  if [ -n "$BEFORE" ]; then
    case $((run % 3)) in
      1) order="program before bare" ;;
      2) order="before bare program" ;;
      0) order="bare program before" ;;
    esac
  elif [ $((run % 2)) -eq 1 ]; then
    order="program bare"
  else
    order="bare program"
  fi
  for name in $order; do run_one "$name" "$run"; done
done
[ -s "$WORK/program.painted" ] && [ -s "$WORK/bare.painted" ] || exit 1
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
painted=$(median <"$WORK/program.painted")
bare=$(median <"$WORK/bare.painted")
echo "mapped median $(median <"$WORK/program.mapped") ms, bare window mapped median $(median <"$WORK/bare.mapped") ms"
if [ -s "$WORK/before.painted" ]; then
  before=$(median <"$WORK/before.painted")
  echo "before: mapped median $(median <"$WORK/before.mapped") ms, painted median $before ms" \
    "(ratio $(ratio "$before" "$bare"), $(wc -l <"$WORK/before.painted") runs)"
fi
echo "painted median $painted ms, bare window median $bare ms" \
  "(ratio $(ratio "$painted" "$bare")," \
  "$(wc -l <"$WORK/program.painted") and $(wc -l <"$WORK/bare.painted") runs)"
