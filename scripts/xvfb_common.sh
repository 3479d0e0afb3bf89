# The set-up the Xvfb checks share, sourced by them after they set
# WORK_NAME (the work folder's name under /tmp) and EXTRA_TOOLS (programs
# needed beyond Xvfb, xdotool, xwininfo and imagemagick): the paths, a
# private runtime folder, the pass and fail tally, the program ended at
# exit, the release build made if it is missing, and helpers to start the X
# server, find a window's place on the screen and drag a stroke. APP_PID
# names the program the check started, for the clean-up.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-build/release}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
BIN="$BUILD_DIR/pictavo"
WORK=$(mktemp -d "/tmp/$WORK_NAME.XXXXXX")
# Other checks may run their own X servers on this machine: a display
# number nobody holds (no lock file, no socket) unless one is given.
free_display_number() {
  local n
  for _ in $(seq 200); do
    n=$((90 + RANDOM % 900))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; return; }
  done
  echo $((90 + RANDOM % 900))
}
DISPLAY_GIVEN=${DISPLAY_NUMBER:+1}
DISPLAY_NUMBER=${DISPLAY_NUMBER:-$(free_display_number)}
export DISPLAY=":$DISPLAY_NUMBER"
export XDG_RUNTIME_DIR="$WORK/runtime"
export QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

FAILURES=0
XVFB_PID=
WM_PID=
APP_PID=
pass() { echo "PASS: $*"; }
fail() {
  echo "FAIL: $*"
  FAILURES=$((FAILURES + 1))
}
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

for tool in Xvfb xdotool xwininfo import compare convert ${EXTRA_TOOLS:-}; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (run scripts/setup.sh)"; exit 2; }
done

if [ ! -x "$BIN" ]; then
  echo "== building $BIN"
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPICTAVO_TESTS=OFF \
    -DPICTAVO_BENCH=OFF >/dev/null && cmake --build "$BUILD_DIR" --target pictavo >/dev/null || exit 2
fi

# The virtual screen, waited for until it answers.
start_xvfb() {
  local attempt answered
  for attempt in 1 2 3 4 5; do
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    answered=
    for _ in $(seq 50); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      xdotool getdisplaygeometry >/dev/null 2>&1 && answered=1 && break
      sleep 0.1
    done
    # Still ours a moment later: another server on the number would have
    # made it end at once.
    sleep 0.3
    [ -n "$answered" ] && kill -0 "$XVFB_PID" 2>/dev/null && break
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
    [ -n "$DISPLAY_GIVEN" ] && break
    DISPLAY_NUMBER=$(free_display_number)
    export DISPLAY=":$DISPLAY_NUMBER"
  done
  [ -n "$XVFB_PID" ] || { echo "no X server of our own on $DISPLAY (see $WORK/xvfb.log)"; exit 2; }
  # XVFB_WM names a window manager to run on the screen (none by default).
  # twm gets the server's built-in font (Xvfb may have no other) and puts
  # windows where the program asks, without waiting for a click.
  if [ -n "${XVFB_WM:-}" ]; then
    command -v "$XVFB_WM" >/dev/null || { echo "missing: $XVFB_WM (apt-get install $(basename "$XVFB_WM"))"; exit 2; }
    local args=()
    if [ "$(basename "$XVFB_WM")" = twm ]; then
      printf '%s\n' 'TitleFont "fixed"' 'ResizeFont "fixed"' 'MenuFont "fixed"' 'IconFont "fixed"' \
        'IconManagerFont "fixed"' 'RandomPlacement' 'UsePPosition "on"' >"$WORK/twmrc"
      args=(-f "$WORK/twmrc")
    fi
    "$XVFB_WM" "${args[@]}" >"$WORK/wm.log" 2>&1 &
    WM_PID=$!
    sleep 1
    kill -0 "$WM_PID" 2>/dev/null || { echo "the window manager $XVFB_WM did not start (see $WORK/wm.log)"; exit 2; }
  fi
}

# Sets X, Y, WIDTH and HEIGHT to window W's client area on the screen, as
# "xdotool getwindowgeometry --shell" would: that one adds a window
# manager's frame offset to the position twice (under twm the point came out
# a title bar too low), so the absolute corner comes from xwininfo.
window_geometry() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  X=$(sed -n 's/^ *Absolute upper-left X: *\(-\{0,1\}[0-9]*\)$/\1/p' <<<"$info")
  Y=$(sed -n 's/^ *Absolute upper-left Y: *\(-\{0,1\}[0-9]*\)$/\1/p' <<<"$info")
  WIDTH=$(sed -n 's/^ *Width: *\([0-9]*\)$/\1/p' <<<"$info")
  HEIGHT=$(sed -n 's/^ *Height: *\([0-9]*\)$/\1/p' <<<"$info")
  WINDOW=$1
  [ -n "$X" ] && [ -n "$Y" ] && [ -n "$WIDTH" ] && [ -n "$HEIGHT" ]
}

# A left-button drag from X, Y in STEPS moves of 10 pixels right and 3 down.
drag_stroke() {
  local x=$1 y=$2 steps=$3 step
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  for step in $(seq 0 "$steps"); do
    xdotool mousemove $((x + step * 10)) $((y + step * 3))
    sleep 0.03
  done
  xdotool mouseup 1
}
