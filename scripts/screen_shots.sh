#!/usr/bin/env bash
# The screen aids of the test programs, run on a virtual screen and looked
# at: an aid that captures writes its pictures into a folder of its own, an
# aid that holds its windows on the screen is captured while it does. Each
# must end well and every picture must show more than an empty screen. The
# test run leaves the aids out (their suites begin with DISABLED_).
#
#   scripts/screen_shots.sh [FOLDER]     pictures into FOLDER (default: a new one under /tmp)
#
# BUILD_DIR names the test build (build/test); XVFB_WM a window manager to
# run on the screen; HOLD the seconds a holding aid keeps its windows up.
set -u
WORK_NAME=pictavo_screen_shots
BUILD_DIR=${BUILD_DIR:-build/test}
EXTRA_TOOLS=identify
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_common.sh"
OUT=${1:-$WORK/shots}
mkdir -p "$OUT"
HOLD=${HOLD:-8}
# On a real display Qt's session bus library leaves an allocation behind at
# exit, which is none of the aids' business.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# layer | the aid's test filter | the variable it reads | folder or hold
AIDS=(
  "platform|DISABLED_ListBoxShot.*|PICTAVO_DIALOG_SHOT_FOLDER|folder"
  "widgets|DISABLED_ControlsShot.AFormWithEachKindOfControl|PICTAVO_SHOT_SECONDS|hold"
  "widgets|DISABLED_ControlsShot.TheOpenDialogPreviewsAnAnimatedGIF|PICTAVO_SHOT_SECONDS|hold"
  "widgets|DISABLED_MenuShot.HoldsAContextMenuOpenWithItsSubMenu|PICTAVO_MENU_SHOW_SECONDS|hold"
  "widgets|DISABLED_MenuShot.HoldsAMenuInColumnsOpen|PICTAVO_MENU_SHOW_SECONDS|hold"
  "widgets|DISABLED_MenuShot.HoldsARightToLeftMenuOpen|PICTAVO_MENU_SHOW_SECONDS|hold"
  "widgets|DISABLED_ToolBoxShot.*|PICTAVO_TOOLBOX_SHOW_SECONDS|hold"
  "widgets|DISABLED_ToolWindowShot.*|PICTAVO_TOOLWINDOW_SHOW_SECONDS|hold"
  "widgets|DISABLED_XPControlsShot.*|PICTAVO_XP_SHOW_SECONDS|hold"
  "controls|DISABLED_BrushControlsShot.*|PICTAVO_BRUSH_SHOW_SECONDS|hold"
  "controls|DISABLED_ColorWindowShot.*|PICTAVO_COLOR_SHOW_SECONDS|hold"
  "controls|DISABLED_MotifControlsShot.*|PICTAVO_MOTIF_SHOW_SECONDS|hold"
  "shell|DISABLED_MainFormShot.*|PICTAVO_MAINFORM_SHOW_SECONDS|hold"
  "shell|DISABLED_ContextMenuShot.*|PICTAVO_CONTEXT_MENU_SHOT|hold"
  "shell|DISABLED_DialogShot.*|PICTAVO_DIALOG_SHOT_FOLDER|folder"
  "shell|DISABLED_PaperDialogShot.*|PICTAVO_DIALOG_SHOT_FOLDER|folder"
  "shell|DISABLED_DesignerShot.*|PICTAVO_DESIGNER_SHOT_FOLDER|folder"
  "shell|DISABLED_FactoryShot.*|PICTAVO_FACTORY_SHOT_FOLDER|folder"
)

# A picture of one colour, or of a few, is an empty screen.
shows_something() {
  local colours
  colours=$(identify -format '%k' "$1" 2>/dev/null) || return 1
  [ "${colours:-0}" -gt 16 ]
}

start_xvfb
for aid in "${AIDS[@]}"; do
  IFS='|' read -r layer filter variable kind <<<"$aid"
  name=$(sed 's/^DISABLED_//; s/[.*]\+/_/g; s/_$//' <<<"$filter")
  program="$BUILD_DIR/tests/${layer}_tests"
  [ -x "$program" ] || { fail "$name: $program is not built"; continue; }
  run=("$program" --gtest_also_run_disabled_tests "--gtest_filter=$filter")
  log="$WORK/$name.log"
  if [ "$kind" = folder ]; then
    folder="$OUT/$name"
    mkdir -p "$folder"
    if ! (cd "$BUILD_DIR" && env "$variable=$folder" "${run[@]}" >"$log" 2>&1); then
      fail "$name: the aid failed (see $log)"
      continue
    fi
    pictures=("$folder"/*.png)
    [ -e "${pictures[0]}" ] || { fail "$name: no picture in $folder"; continue; }
    blank=0
    for picture in "${pictures[@]}"; do shows_something "$picture" || blank=$((blank + 1)); done
    if [ "$blank" -eq 0 ]; then pass "$name: ${#pictures[@]} pictures in $folder"; else fail "$name: $blank empty pictures in $folder"; fi
  else
    (cd "$BUILD_DIR" && exec env "$variable=$HOLD" "${run[@]}") >"$log" 2>&1 &
    APP_PID=$!
    # Half the hold: the windows are up, start-up under the sanitizers included.
    sleep $((HOLD / 2 + 1))
    picture="$OUT/$name.png"
    import -window root "$picture" 2>/dev/null
    wait "$APP_PID"
    status=$?
    APP_PID=
    if [ "$status" -ne 0 ]; then
      fail "$name: the aid failed (see $log)"
    elif ! shows_something "$picture"; then
      fail "$name: the screen was empty while it held its windows"
    else
      pass "$name: $picture"
    fi
  fi
done
echo "pictures: $OUT"
[ "$FAILURES" -eq 0 ] && echo "all screen aids showed their windows" || echo "$FAILURES failed"
exit $((FAILURES > 0))
