#!/bin/bash
# The program for a person, checked on a virtual X screen (Xvfb):
#   1. started with a picture, it opens that picture (the caption names it);
#   2. a stroke dragged with xdotool shows on a screenshot;
#   3. a second start with /SINGLEINSTANCE hands its file to the first one,
#      which opens it, and the second one ends;
#   4. closing with a modified picture asks to save: Esc keeps the window,
#      "Don't Save" (Alt+D) ends the program;
#   5. the splash window is up at the start and gone three seconds after
#      it came (each event waited for, however long the start takes), and
#      is named after the program with the splash window type;
#   6. with another X client focused, Shift+PrintScreen runs its command and
#      a switched-off command's key stays with that client; the caller's
#      windows of "/A:" and "/W:" own ours and hear of the end (the X tests
#      of shell_tests: from BUILD_DIR when it is a test build, otherwise
#      from TEST_BUILD_DIR, default build/test; without one the step is
#      skipped and the summary says so);
#   7. from the first-start layout, the Navigator floated and dragged back
#      low in its column docks under the Colours box again, and the
#      Animation bar floated and dragged back goes beside the Standard bar;
#      the Navigator moves from the right column
#      into the bottom dock and back, then is dragged off onto the drawing
#      area, where it floats as a window of its own that F8 hides and shows
#      and that docks again when dragged back; the Animation bar floats and
#      docks again the same way;
#   8. the Customize dialog stays above the main window, owned by it and
#      with the keyboard, after "Use" on a configuration; its short-cut
#      prompt (Add...) is owned by the dialog and above it, takes the key,
#      and leaves the dialog the keyboard; Esc closes the dialog.
#   9. from the first-start layout, F7 hides the Colours box and the Navigator
#      below it moves up into its place; F7 again brings the Colours box back
#      and the column is as it was.
#  10. from the first-start layout, the Text tool chosen and then the Stamps
#      button clicked each bring their box into view (the right part of the
#      window changes), and every box the session showed lay whole inside
#      its dock (the layout the program saves when it closes records where).
#  11. the window snapshot: the X test of platform_tests (a shaped window
#      with a cursor of its own, another client's and ours, snapshotted, as
#      it is and with QT_SCALE_FACTOR=2; the pictures stay in the work folder
#      as snapshot_*.png and snapshot_scaled_*.png), then the program
#      itself: with a shaped xeyes window active and the pointer in it,
#      Shift+PrintScreen makes a new picture of it (snapshot_program.png).
# XVFB_WM=twm runs the checks under that window manager (none by default).
# A manual check, not part of ctest. Needs xvfb, xdotool, x11-apps,
# x11-utils and imagemagick (scripts/setup.sh installs them) and a C
# compiler with libX11.
#
# Usage: scripts/xvfb_check.sh            (builds build/release if needed)
#        BUILD_DIR=build/mine scripts/xvfb_check.sh
# Screenshots stay in the work folder it prints.
set -u

WORK_NAME=pictavo_xvfb
EXTRA_TOOLS="cc xprop xev xeyes"
source "$(dirname "$0")/xvfb_common.sh"

# Closing a window the way a window manager does: WM_DELETE_WINDOW.
cat >"$WORK/close_window.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  Window w = (Window)strtoul(argv[1], NULL, 0);
  XEvent e = {0};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
  return 0;
}
EOF
cc -o "$WORK/close_window" "$WORK/close_window.c" -lX11 || { echo "cannot build the close helper"; exit 2; }

convert -size 160x120 xc:white "$WORK/first.png"
convert -size 40x30 xc:blue "$WORK/second.png"

start_xvfb

# 1. The picture of the command line opens.
# (No splash: it would cover the picture for the stroke; step 5 checks it.)
"$BIN" /NOSPLASHSCREEN "$WORK/first.png" >"$WORK/first.log" 2>&1 &
APP_PID=$!
MAIN=$(timeout 20 xdotool search --sync --onlyvisible --name "^Pictavo - first.png" | head -1)
if [ -n "$MAIN" ]; then
  pass "the picture opened: \"$(xdotool getwindowname "$MAIN")\""
else
  fail "no window names the picture"
  exit 1
fi
sleep 1

# 2. A stroke across the middle of the window shows.
window_geometry "$MAIN"
CX=$((X + WIDTH / 2))
CY=$((Y + HEIGHT / 2))
import -window root "$WORK/before.png"
drag_stroke $((CX - 120)) $((CY - 40)) 24
sleep 1
import -window root "$WORK/after.png"
GEOMETRY="300x140+$((CX - 140))+$((CY - 60))"
convert "$WORK/before.png" -crop "$GEOMETRY" +repage "$WORK/before_crop.png"
convert "$WORK/after.png" -crop "$GEOMETRY" +repage "$WORK/after_crop.png"
CHANGED=$(compare -metric AE "$WORK/before_crop.png" "$WORK/after_crop.png" null: 2>&1 | cut -d' ' -f1)
if [ "${CHANGED%.*}" -gt 100 ] 2>/dev/null; then
  pass "the stroke changed $CHANGED pixels along its path"
else
  fail "the stroke did not show (changed pixels: $CHANGED)"
fi

# 3. A second start hands its file to the first and ends.
timeout 15 "$BIN" /SINGLEINSTANCE "$WORK/second.png" >"$WORK/second.log" 2>&1
SECOND_STATUS=$?
if [ "$SECOND_STATUS" -eq 0 ] && [ -n "$(timeout 10 xdotool search --sync --name "^Pictavo - second.png" | head -1)" ]; then
  pass "the second start handed its file over and ended"
else
  fail "hand-over (second start's status $SECOND_STATUS, caption \"$(xdotool getwindowname "$MAIN")\")"
fi
# Only the copies this run started count (their runtime folder is ours):
# other copies may run elsewhere on the machine.
own_copies() {
  local pid count=0
  for pid in $(pgrep -f "$BIN"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" &&
      count=$((count + 1))
  done
  echo "$count"
}
if [ "$(own_copies)" -gt 1 ]; then fail "a second program is still running"; fi

# 4. Closing with a modified picture asks; Esc cancels, Don't Save ends.
ask_on_close() {
  "$WORK/close_window" "$MAIN"
  BOX=$(timeout 10 xdotool search --sync --onlyvisible --name "^Pictavo$" | head -1)
  [ -n "$BOX" ] || return 1
  window_geometry "$BOX"
  # (window_geometry sets WINDOW, X, Y, WIDTH, HEIGHT.) Without a window
  # manager the keyboard follows the pointer.
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
  sleep 0.3
  return 0
}
if ask_on_close; then
  import -window root "$WORK/question.png"
  xdotool key Escape
  sleep 1
  if kill -0 "$APP_PID" 2>/dev/null; then
    pass "closing asked to save; Cancel kept the window"
  else
    fail "Cancel did not keep the program running"
  fi
  if ask_on_close; then
    xdotool key alt+d
    # Polled for up to 15 s: the sanitizer build takes about 2 s to end.
    for _ in $(seq 150); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$APP_PID" 2>/dev/null; then
      import -window root "$WORK/dont_save.png"
      fail "Don't Save did not end the program (see dont_save.png)"
      # Ended here, so that the steps below do not meet it (its hot keys).
      kill "$APP_PID" 2>/dev/null
      for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
      APP_PID=
    else
      pass "Don't Save ended the program"
      APP_PID=
    fi
  else
    fail "the second close did not ask"
  fi
else
  fail "closing with a modified picture did not ask"
fi

# 5. The splash is up at the start and gone three seconds after it came.
# Start-up takes its time (seconds for the sanitizer build on a loaded
# machine), so the step waits for each event instead of sleeping: the
# splash shows, stays about three seconds (its timer runs from its creation,
# just before it is shown) and is gone as soon as the program's message loop
# gets to that timer: once the three seconds are up, the splash may outlast
# them only while the program is busy (the loop starts after the main window
# shows, and a loaded machine slows both), never while it idles.
"$BIN" >"$WORK/splash.log" 2>&1 &
SPLASH_PID=$!
now() { date +%s%N | cut -c1-13; }  # milliseconds
splash_count() { xwininfo -root -tree | grep -c ' 560x333+'; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$SPLASH_PID/stat" 2>/dev/null || echo 0; }
splash_up= splash_gone= main_up= idle_seconds=0 idled= splash_props= splash_shot=
deadline=$(($(now) + 90000))
while [ "$(now)" -lt "$deadline" ] && [ -z "$splash_gone" ]; do
  count=$(splash_count)
  if [ -z "$splash_up" ] && [ "$count" -ge 1 ]; then
    splash_up=$(now)
  fi
  # The picture a moment later, once the splash has painted.
  if [ -n "$splash_up" ] && [ -z "$splash_shot" ] && [ "$count" -ge 1 ] && [ "$(now)" -ge $((splash_up + 700)) ]; then
    import -window root "$WORK/splash.png"
    splash_shot=1
  fi
  # What a window manager reads of it: its name and its type. A window
  # manager's frame around it may have the same size and come first: the
  # splash is the window of that size with a window type.
  if [ -n "$splash_up" ] && [ "$count" -ge 1 ] && ! grep -q '_NET_WM_WINDOW_TYPE(ATOM)' <<<"$splash_props"; then
    for splash_id in $(xwininfo -root -tree | grep ' 560x333+' | awk '{ print $1 }'); do
      splash_props=$(xprop -id "$splash_id" WM_NAME _NET_WM_WINDOW_TYPE 2>/dev/null)
      grep -q '_NET_WM_WINDOW_TYPE(ATOM)' <<<"$splash_props" && break
    done
  fi
  [ -n "$splash_up" ] && [ "$count" -eq 0 ] && splash_gone=$(now) && break
  [ -z "$main_up" ] && xdotool search --onlyvisible --name "^Pictavo - " >/dev/null 2>&1 && main_up=$(now)
  if [ -n "$splash_up" ] && [ -n "$main_up" ] && [ "$(now)" -ge $((splash_up + 3000)) ]; then
    # Its time is up and the loop runs: a second of (nearly) no work with
    # the splash still there counts as idling.
    before=$(cpu_ticks)
    sleep 1
    if [ $(($(cpu_ticks) - before)) -le 3 ]; then idle_seconds=$((idle_seconds + 1)); else idle_seconds=0; fi
    if [ "$idle_seconds" -ge 2 ] && [ "$(splash_count)" -ge 1 ]; then
      idled=$(now)
      break
    fi
  else
    sleep 0.05
  fi
done
kill "$SPLASH_PID" 2>/dev/null
wait "$SPLASH_PID" 2>/dev/null
if [ -z "$splash_up" ]; then
  fail "no splash window within 90 s of the start"
elif [ -n "$idled" ]; then
  fail "the splash was still up $((idled - splash_up)) ms after it came, with the program idle"
elif [ -z "$splash_gone" ]; then
  fail "the splash was still up 90 s after the start"
elif [ $((splash_gone - splash_up)) -lt 2000 ]; then
  fail "the splash was gone $((splash_gone - splash_up)) ms after it came, before its three seconds"
else
  pass "the splash showed for $((splash_gone - splash_up)) ms and was gone once its three seconds were up"
fi
if [ -n "$splash_up" ]; then
  if grep -q 'WM_NAME(.*) = "Pictavo"' <<<"$splash_props" && grep -q '_NET_WM_WINDOW_TYPE_SPLASH' <<<"$splash_props"; then
    pass "the splash window is named \"Pictavo\" and says it is a splash"
  else
    fail "the splash window's name and type: $(tr '\n' ' ' <<<"$splash_props")"
  fi
fi

# 6. Hot keys and the outside caller's windows, against the tests' own X client.
# The tests of the build under check when it has them (BUILD_DIR=build/test),
# else those of TEST_BUILD_DIR; without either the step is skipped, and the
# summary says so.
if [ -z "${TEST_BUILD_DIR:-}" ] && [ -x "$BUILD_DIR/tests/shell_tests" ]; then TEST_BUILD_DIR=$BUILD_DIR; fi
TEST_BUILD_DIR=${TEST_BUILD_DIR:-build/test}
case "$TEST_BUILD_DIR" in /*) ;; *) TEST_BUILD_DIR="$ROOT/$TEST_BUILD_DIR" ;; esac
SKIPPED=
if [ -x "$TEST_BUILD_DIR/tests/shell_tests" ]; then
  if QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$TEST_BUILD_DIR/tests/shell_tests" \
    --gtest_filter='X11Peers*' >"$WORK/x11_peers.log" 2>&1; then
    pass "hot keys with another client focused; /A: and /W: windows"
  else
    fail "the X tests of shell_tests (see $WORK/x11_peers.log)"
  fi
else
  SKIPPED="step 6 (hot keys and the caller's windows): no $TEST_BUILD_DIR/tests/shell_tests (make test builds it)"
  echo "SKIP: $SKIPPED"
fi

# Starts the program with the first-start layout (an empty home folder named
# NAME in the work folder, its output in NAME.log) and waits for its window:
# MAIN and its top-left MX, MY. Fails when no window comes.
start_fresh() {
  mkdir -p "$WORK/$1"
  HOME="$WORK/$1" XDG_CONFIG_HOME="$WORK/$1/.config" "$BIN" /NOSPLASHSCREEN >"$WORK/$1.log" 2>&1 &
  APP_PID=$!
  MAIN=$(timeout 30 xdotool search --sync --onlyvisible --name "^Pictavo - " | head -1)
  [ -n "$MAIN" ] || return 1
  sleep 3
  window_geometry "$MAIN"
  MX=$X MY=$Y
}

# 7. Tool boxes dragged between docks, off them and back, from a fresh layout.
if ! start_fresh dock_home; then
  fail "the program for the dock drags did not start"
else
  # A left-button drag from (X1, Y1) to (X2, Y2), window-relative, in 20 steps.
  drag_box() {
    local x1=$((MX + $1)) y1=$((MY + $2)) x2=$((MX + $3)) y2=$((MY + $4)) i
    xdotool mousemove "$x1" "$y1"
    sleep 0.3
    xdotool mousedown 1
    for i in $(seq 1 20); do
      xdotool mousemove $((x1 + (x2 - x1) * i / 20)) $((y1 + (y2 - y1) * i / 20))
      sleep 0.05
    done
    sleep 0.5
    [ -n "${5:-}" ] && import -window root "$WORK/$5"
    xdotool mouseup 1
    sleep 1.5
  }
  # A floating box is a visible top-level window named by its caption.
  floating() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
  # Drags a floating box by its title strip to (X, Y), window-relative.
  drag_floating() {
    window_geometry "$1"
    drag_box $((X - MX + 20)) $((Y - MY + 8)) "$2" "$3" "${4:-}"
  }
  # Drags the floating box NAME back to (X, Y), window-relative, and checks
  # that it docked; SHOT prefixes the screenshots.
  dock_back() {
    drag_floating "$(floating "$1")" "$2" "$3" "$4_redock_preview.png"
    # The sanitizer build takes a moment to lay the docks out and repaint.
    sleep 1.5
    import -window root "$WORK/$4_docked.png"
    if [ -z "$(floating "$1")" ]; then
      pass "the floating $1 box docked again"
    else
      fail "the floating $1 box did not dock again (see $4_docked.png)"
    fi
  }

  # Window-relative crops of two screenshots and how many pixels differ.
  crop_differs() {
    convert "$WORK/$1" -crop "$3+$((MX + $4))+$((MY + $5))" +repage "$WORK/crop_a.png"
    convert "$WORK/$2" -crop "$3+$((MX + $4))+$((MY + $5))" +repage "$WORK/crop_b.png"
    compare -metric AE "$WORK/crop_a.png" "$WORK/crop_b.png" null: 2>&1 | cut -d' ' -f1
  }
  shoot_still() {
    xdotool mousemove $((MX + 500)) $((MY + 300))
    sleep 1.5
    import -window root "$WORK/$1"
  }
  # Floated and dragged back low in its own column, 85 pixels above the
  # Organizer's title, the Navigator docks under the Colours box again: the
  # right column and the top of the bottom dock look as at the start (no
  # new row, no new column). The Animation bar floated and dragged back by
  # its title goes back beside the Standard bar: the top dock keeps its
  # height.
  shoot_still dock_start.png
  drag_box 1007 380 450 300
  if [ -n "$(floating Navigator)" ]; then
    drag_floating "$(floating Navigator)" 1007 463 nav_low_preview.png
    shoot_still nav_low_docked.png
    changed=$(crop_differs dock_start.png nav_low_docked.png 140x530 980 40)
    if [ -z "$(floating Navigator)" ] && [ "${changed%.*}" -lt 50 ] 2>/dev/null; then
      pass "the Navigator dragged back low in its column docked under the Colours box"
    else
      fail "the Navigator dragged back low in its column is not under the Colours box ($changed pixels differ; see nav_low_docked.png)"
    fi
  else
    fail "the Navigator did not float for the drag back (see dock_start.png)"
  fi
  drag_box 565 34 450 250
  if [ -n "$(floating Animation)" ]; then
    # Grabbed 20 pixels right of its left edge: it docks where it was.
    drag_floating "$(floating Animation)" 581 34 anim_row_preview.png
    shoot_still anim_row_docked.png
    # Below the bar's row: a new row would move everything there down.
    changed=$(crop_differs dock_start.png anim_row_docked.png 1120x20 0 49)
    if [ -z "$(floating Animation)" ] && [ "${changed%.*}" -lt 50 ] 2>/dev/null; then
      pass "the Animation bar dragged back went beside the Standard bar"
    else
      fail "the Animation bar dragged back is not beside the Standard bar ($changed pixels differ; see anim_row_docked.png)"
    fi
  else
    fail "the Animation bar did not float for the drag back (see dock_start.png)"
  fi

  # From the right column into the bottom dock and back.
  drag_box 1007 386 700 540 nav_to_bottom_preview.png
  import -window root "$WORK/nav_bottom.png"
  [ -z "$(floating Navigator)" ] && moved=1 || moved=0
  # It joins the Organizer's row, right of the Organizer's own length.
  drag_box 760 511 1020 380 nav_to_right_preview.png
  import -window root "$WORK/nav_right.png"
  if [ "$moved" = 1 ] && [ -z "$(floating Navigator)" ]; then
    pass "the Navigator moved into the bottom dock and back to the right column"
  else
    fail "the Navigator's move between docks (see nav_bottom.png, nav_right.png)"
  fi

  # Off the dock onto the drawing area: a window of its own where it was dropped.
  drag_box 1007 380 450 300
  NAV=$(floating Navigator)
  import -window root "$WORK/nav_floating.png"
  if [ -n "$NAV" ]; then
    window_geometry "$NAV"
    if [ $((MX + 450)) -ge "$X" ] && [ $((MX + 450)) -lt $((X + WIDTH)) ] && [ $((MY + 300)) -ge "$Y" ] &&
      [ $((MY + 300)) -lt $((Y + HEIGHT)) ]; then
      pass "the Navigator floats where it was dropped (${WIDTH}x$HEIGHT at $X,$Y)"
    else
      fail "the floating Navigator is at $X,$Y, not under the drop point"
    fi
    xdotool mousemove $((MX + 600)) $((MY + 200))
    sleep 0.3
    xdotool key F8
    sleep 1
    hidden=$(floating Navigator)
    xdotool key F8
    sleep 1
    if [ -z "$hidden" ] && [ -n "$(floating Navigator)" ]; then
      pass "F8 hides and shows the floating Navigator"
    else
      fail "F8 on the floating Navigator (after one press: ${hidden:-hidden})"
    fi
    # Its bottom-right corner dragged 60 right and 40 down sizes it by that,
    # with or without a window manager that sizes frameless windows.
    NAV=$(floating Navigator)
    window_geometry "$NAV"
    before="${WIDTH}x$HEIGHT"
    drag_box $((X - MX + WIDTH - 2)) $((Y - MY + HEIGHT - 2)) $((X - MX + WIDTH + 58)) \
      $((Y - MY + HEIGHT + 38))
    import -window root "$WORK/nav_sized.png"
    wanted="$((WIDTH + 60))x$((HEIGHT + 40))"
    window_geometry "$NAV"
    if [ "${WIDTH}x$HEIGHT" = "$wanted" ]; then
      pass "the floating Navigator's corner sizes it ($before to $wanted)"
    else
      fail "the floating Navigator is ${WIDTH}x$HEIGHT after its corner drag from $before, not $wanted (see nav_sized.png)"
    fi
    dock_back Navigator 1070 300 nav
  else
    fail "no floating Navigator after the drop (see nav_floating.png)"
  fi

  # The Animation bar by its grip: floats, then back into the top dock.
  drag_box 565 34 450 250
  import -window root "$WORK/anim_floating.png"
  ANIM=$(floating Animation)
  if [ -n "$ANIM" ]; then
    pass "the Animation bar floats"
    dock_back Animation 700 34 anim
  else
    fail "no floating Animation bar after the drop (see anim_floating.png)"
  fi
  kill "$APP_PID" 2>/dev/null
  wait "$APP_PID" 2>/dev/null
  APP_PID=
fi

# 8. The Customize dialog and its prompt stay above their owners and keep
# the keyboard: after Use on a configuration (which hides and shows the
# main window again) and while and after the short-cut prompt is up.
CUSTOM_HOME="$WORK/customize_home"
mkdir -p "$CUSTOM_HOME"
HOME="$CUSTOM_HOME" XDG_CONFIG_HOME="$CUSTOM_HOME/.config" "$BIN" /NOSPLASHSCREEN >"$WORK/customize.log" 2>&1 &
APP_PID=$!
MAIN=$(timeout 30 xdotool search --sync --onlyvisible --name "^Pictavo - " | head -1)
ROOT_ID=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
# The window of the root's children that holds window W (W itself without
# a window manager, its frame with one).
top_of() {
  local w parent
  w=$(printf '0x%x' "$1")
  while parent=$(xwininfo -id "$w" -tree 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
    [ -n "$parent" ] && [ "$parent" != "$ROOT_ID" ]; do w=$parent; done
  echo "$w"
}
# Whether window A lies above window B (the root lists its children top first).
above() {
  local a b
  a=$(top_of "$1") b=$(top_of "$2")
  xwininfo -root -children | awk -v a="$a" -v b="$b" '$1 == a { print "yes"; exit } $1 == b { exit }' | grep -q yes
}
# The keyboard is with window W: the focus is on it or, where a window
# manager lets the focus follow the pointer (no focus window), W is under it.
has_keyboard() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 0
  [ "$focus" = "$1" ]
}
# Waits up to ten seconds for W above the main window with the keyboard,
# then asks it to hold a second longer.
stays_in_front() {
  for _ in $(seq 100); do above "$1" "$MAIN" && has_keyboard "$1" && break; sleep 0.1; done
  sleep 1
  above "$1" "$MAIN" && has_keyboard "$1"
}
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'; }
if [ -z "$MAIN" ]; then
  fail "the program for the Customize dialog did not start"
else
  sleep 2
  window_geometry "$MAIN"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 0.3
  xdotool key ctrl+alt+space
  CUSTOM=$(timeout 20 xdotool search --sync --onlyvisible --name "^Customize\$" | head -1)
  if [ -z "$CUSTOM" ]; then
    fail "Ctrl+Alt+Space opened no Customize dialog"
  else
    [ "$(transient_for "$CUSTOM")" = "$(printf '0x%x' "$MAIN")" ] && owned=1 || owned=0
    window_geometry "$CUSTOM"
    CX=$X CY=$Y
    # Clicks at a point of the dialog; the pointer stays on the dialog.
    click_at() {
      xdotool mousemove $((CX + $1)) $((CY + $2))
      sleep 0.2
      xdotool click 1
      sleep 0.5
    }
    # "Use" on the first configuration: the main window goes and comes back.
    xev -id "$MAIN" -event structure >"$WORK/main_events.log" 2>&1 &
    XEV_PID=$!
    click_at 34 34
    click_at 315 52
    for _ in $(seq 600); do
      grep -q UnmapNotify "$WORK/main_events.log" && grep -A100 UnmapNotify "$WORK/main_events.log" | grep -q MapNotify && break
      sleep 0.1
    done
    kill "$XEV_PID" 2>/dev/null
    wait "$XEV_PID" 2>/dev/null
    if ! grep -A100 UnmapNotify "$WORK/main_events.log" | grep -q MapNotify; then
      fail "Use did not load the configuration (the main window never went and came back)"
    elif stays_in_front "$CUSTOM" && [ "$owned" = 1 ]; then
      pass "after Use the Customize dialog is above the main window, owned by it, with the keyboard"
    else
      fail "after Use the Customize dialog is behind the main window, lost the keyboard or has no owner (owned: $owned)"
    fi
    import -window root "$WORK/customize_after_use.png"

    # The short-cut prompt of "File|New": above the dialog, owned by it; the
    # key goes to it, and the dialog has the keyboard again afterwards.
    click_at 117 11
    click_at 17 34
    click_at 78 51
    click_at 308 188
    PROMPT=$(timeout 20 xdotool search --sync --onlyvisible --name "^Define short-cut\$" | head -1)
    if [ -z "$PROMPT" ]; then
      fail "Add... opened no short-cut prompt"
    else
      import -window root "$WORK/customize_prompt.png"
      if [ "$(transient_for "$PROMPT")" = "$(printf '0x%x' "$CUSTOM")" ] && stays_in_front "$PROMPT" &&
        above "$PROMPT" "$CUSTOM" && above "$CUSTOM" "$MAIN"; then
        pass "the short-cut prompt is above the Customize dialog, owned by it, with the keyboard"
      else
        fail "the short-cut prompt is not above the Customize dialog with the keyboard (see customize_prompt.png)"
      fi
      xdotool key ctrl+shift+k
      for _ in $(seq 100); do [ -z "$(xdotool search --onlyvisible --name "^Define short-cut\$")" ] && break; sleep 0.1; done
      if [ -n "$(xdotool search --onlyvisible --name "^Define short-cut\$")" ]; then
        fail "the short-cut prompt did not take Ctrl+Shift+K"
      elif stays_in_front "$CUSTOM"; then
        pass "after the prompt the Customize dialog is in front with the keyboard again"
      else
        fail "after the prompt the Customize dialog is behind the main window or lost the keyboard"
      fi
      import -window root "$WORK/customize_after_prompt.png"
    fi
    # Esc reaches the dialog and closes it, ending design mode.
    xdotool key Escape
    for _ in $(seq 50); do [ -z "$(xdotool search --onlyvisible --name "^Customize\$")" ] && break; sleep 0.1; done
    if [ -z "$(xdotool search --onlyvisible --name "^Customize\$")" ]; then
      pass "Esc closed the Customize dialog"
    else
      fail "Esc did not reach the Customize dialog"
    fi
  fi
  kill "$APP_PID" 2>/dev/null
  wait "$APP_PID" 2>/dev/null
  APP_PID=
fi

# 9. F7 twice: the right column closes the Colours box's gap and makes room again.
if ! start_fresh f7_home; then
  fail "the program for F7 did not start"
else
  xdotool mousemove $((MX + 500)) $((MY + 300))
  sleep 0.3
  import -window root "$WORK/f7_before.png"
  xdotool key F7
  sleep 1.5
  import -window root "$WORK/f7_hidden.png"
  xdotool key F7
  sleep 1.5
  import -window root "$WORK/f7_shown.png"
  # A strip of the right column: the Navigator's title, 330 pixels below the
  # column's top in the first-start layout, and the column as a whole.
  crop() { convert "$WORK/$1" -crop "$2+$((MX + 990))+$((MY + $3))" +repage "$WORK/$4"; }
  crop f7_before.png 120x12 380 f7_nav_title.png
  crop f7_hidden.png 120x12 50 f7_top_hidden.png
  crop f7_before.png 125x470 45 f7_column_before.png
  crop f7_shown.png 125x470 45 f7_column_shown.png
  differ() { compare -metric AE "$WORK/$1" "$WORK/$2" null: 2>&1 | cut -d' ' -f1; }
  moved=$(differ f7_nav_title.png f7_top_hidden.png)
  back=$(differ f7_column_before.png f7_column_shown.png)
  if [ "${moved%.*}" -lt 20 ] 2>/dev/null; then
    pass "F7 hid the Colours box and the Navigator moved up into its place"
  else
    fail "after F7 the column's top is not the Navigator's title ($moved pixels differ; see f7_hidden.png)"
  fi
  if [ "${back%.*}" -lt 50 ] 2>/dev/null; then
    pass "F7 again brought the Colours box back above the Navigator"
  else
    fail "after F7 twice the right column differs from the first start ($back pixels; see f7_shown.png)"
  fi
  kill "$APP_PID" 2>/dev/null
  wait "$APP_PID" 2>/dev/null
  APP_PID=
fi

# 10. The boxes that come with a tool show whole at the first-start size.
if ! start_fresh boxes_home; then
  fail "the program for the tool boxes did not start"
else
  xdotool mousemove $((MX + 500)) $((MY + 300))
  sleep 0.3
  import -window root "$WORK/boxes_start.png"
  # The Text and Stamps buttons of the Tools bar, window-relative.
  xdotool mousemove $((MX + 12)) $((MY + 257)) click 1
  sleep 1.5
  import -window root "$WORK/boxes_text.png"
  xdotool mousemove $((MX + 12)) $((MY + 306)) click 1
  sleep 1.5
  import -window root "$WORK/boxes_text_stamps.png"
  # The window right of the drawing area, above the bottom dock.
  for shot in boxes_start boxes_text boxes_text_stamps; do
    convert "$WORK/$shot.png" -crop "560x480+$((MX + 560))+$((MY + 50))" +repage "$WORK/${shot}_right.png"
  done
  differ() { compare -metric AE "$WORK/$1" "$WORK/$2" null: 2>&1 | cut -d' ' -f1; }
  text=$(differ boxes_start_right.png boxes_text_right.png)
  stamps=$(differ boxes_text_right.png boxes_text_stamps_right.png)
  if [ "${text%.*}" -gt 2000 ] 2>/dev/null && [ "${stamps%.*}" -gt 2000 ] 2>/dev/null; then
    pass "the Text and Stamps boxes came into view ($text and $stamps pixels)"
  else
    fail "a box did not come into view ($text pixels for Text, $stamps for Stamps; see boxes_text_stamps.png)"
  fi
  "$WORK/close_window" "$MAIN"
  for _ in $(seq 150); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
  APP_PID=
  # Each dock's client (its rectangle less the 1-pixel frame) against the
  # rectangles of its boxes, in the dock's item frame: a right dock's items
  # lie left of its border, a bottom dock's above it. A hidden box still at
  # the frame's origin was never laid out this session (the texture and
  # motif boxes wait for their buttons): it has no place to check.
  saved="$WORK/boxes_home/.config/Pictavo/Config/Pictavo.cfg"
  outside=$(awk '
    /^  [A-Za-z]*Dock: *$/ { dock = $1; sub(":", "", dock); w = h = -1; next }
    /^    AroundRect\.Width = / { w = $3 - 2 }
    /^    AroundRect\.Height = / { h = $3 - 2 }
    /^          Caption = / { box = substr($0, index($0, "=") + 2); l = t = 0; bw = bh = -1 }
    /^          AroundRect\.Left = / { l = $3 }
    /^          AroundRect\.Top = / { t = $3 }
    /^          AroundRect\.Width = / { bw = $3 }
    /^          AroundRect\.Height = / { bh = $3 }
    /^          Visible = / {
      if ($3 == "False" && l == 0 && t == 0) next
      x0 = dock == "RightDock" ? -w : 0; y0 = dock == "BottomDock" ? -h : 0
      if (bw > 0 && bh > 0 && (l < x0 || t < y0 || l + bw > x0 + w || t + bh > y0 + h))
        printf "%s (%d,%d %dx%d in %s %dx%d) ", box, l, t, bw, bh, dock, w, h
    }' "$saved" 2>/dev/null)
  if [ ! -s "$saved" ]; then
    fail "the program saved no layout when it closed"
  elif [ -z "$outside" ]; then
    pass "every box the session showed lay inside its dock"
  else
    fail "boxes ran off their docks: $outside"
  fi
fi

# 11. The window snapshot, from the X test and from the program.
if [ -x "$TEST_BUILD_DIR/tests/platform_tests" ]; then
  # Once as it is and once with Qt scaling by 2, where Qt's pixels are not
  # the server's (the pictures of that run are snapshot_scaled_*.png).
  for scale in 1 2; do
    [ "$scale" = 1 ] && name= || name=scaled_
    mkdir -p "$WORK/snapshot_test$scale"
    if QT_SCALE_FACTOR=$scale PICTAVO_SNAPSHOT_SHOT_FOLDER="$WORK/snapshot_test$scale" ASAN_OPTIONS=detect_leaks=0 \
      "$TEST_BUILD_DIR/tests/platform_tests" --gtest_filter='X11Snapshot*' >"$WORK/x11_snapshot$scale.log" 2>&1; then
      pass "at a scale factor of $scale the snapshot of a shaped window has its frame, its shape, its colours and its cursor at its place"
    else
      fail "the X test of the snapshot at a scale factor of $scale (see $WORK/x11_snapshot$scale.log)"
    fi
    for shot in "$WORK/snapshot_test$scale"/*.png; do
      [ -e "$shot" ] && cp "$shot" "$WORK/snapshot_$name$(basename "$shot")"
    done
  done
else
  SKIPPED="${SKIPPED:+$SKIPPED; }step 11's X test: no $TEST_BUILD_DIR/tests/platform_tests (make test builds it)"
  echo "SKIP: step 11's X test: no $TEST_BUILD_DIR/tests/platform_tests"
fi
if ! start_fresh snapshot_home; then
  fail "the program for the snapshot did not start"
else
  import -window root "$WORK/snapshot_before.png"
  xeyes -geometry 200x150+301+220 >"$WORK/xeyes.log" 2>&1 &
  EYES_PID=$!
  EYES=$(timeout 10 xdotool search --sync --onlyvisible --classname xeyes | head -1)
  if [ -z "$EYES" ]; then
    fail "no xeyes window to snapshot"
  else
    # Active as the window manager says where there is one that says, with
    # the keyboard in any case, and the pointer in it.
    xdotool windowactivate "$EYES" >/dev/null 2>&1
    xdotool windowfocus "$EYES" >/dev/null 2>&1
    window_geometry "$EYES"
    xdotool mousemove $((X + 60)) $((Y + 50))
    sleep 1
    import -window root "$WORK/snapshot_eyes.png"
    xdotool key shift+Print
    sleep 2
  fi
  kill "$EYES_PID" 2>/dev/null
  wait "$EYES_PID" 2>/dev/null
  xdotool mousemove $((MX + 5)) $((MY + 5))
  sleep 1.5
  import -window root "$WORK/snapshot_program.png"
  window_geometry "$MAIN"
  GEOMETRY="${WIDTH}x$HEIGHT+$X+$Y"
  convert "$WORK/snapshot_before.png" -crop "$GEOMETRY" +repage "$WORK/snapshot_before_crop.png"
  convert "$WORK/snapshot_program.png" -crop "$GEOMETRY" +repage "$WORK/snapshot_program_crop.png"
  CHANGED=$(compare -metric AE "$WORK/snapshot_before_crop.png" "$WORK/snapshot_program_crop.png" null: 2>&1 | cut -d' ' -f1)
  # The new picture is xeyes' 200 x 150 with at most a window manager's
  # frame around it, not the program's own window: the caption names its size.
  CAPTION=$(xdotool getwindowname "$MAIN" 2>/dev/null)
  read -r SHOT_W SHOT_H < <(sed -n 's/.* - \([0-9]*\)x\([0-9]*\).*/\1 \2/p' <<<"$CAPTION")
  if [ -n "$EYES" ] && [ "${CHANGED%.*}" -gt 5000 ] 2>/dev/null &&
    [ "${SHOT_W:-0}" -ge 200 ] && [ "${SHOT_W:-0}" -le 280 ] && [ "${SHOT_H:-0}" -ge 150 ] && [ "${SHOT_H:-0}" -le 240 ]; then
    pass "Shift+PrintScreen over xeyes made a picture of it ($CAPTION; see snapshot_program.png)"
  else
    fail "Shift+PrintScreen over xeyes made no picture of it ($CHANGED pixels changed, \"$CAPTION\"; see snapshot_program.png)"
  fi
  kill "$APP_PID" 2>/dev/null
  wait "$APP_PID" 2>/dev/null
  APP_PID=
fi

echo "screenshots and logs: $WORK"
[ -n "$SKIPPED" ] && echo "skipped: $SKIPPED"
if [ "$FAILURES" -ne 0 ]; then
  echo "$FAILURES check(s) failed"
elif [ -n "$SKIPPED" ]; then
  echo "all checks that ran passed; some were skipped"
else
  echo "all checks passed"
fi
exit "$FAILURES"
