#!/bin/bash
# The commands at work for a person, on a virtual X screen (Xvfb), from a
# first start with the default layout (a fresh home folder):
#   the program idle takes next to no processor time,
#   new picture (Ctrl+N), Alt alone in the Save As dialog (Alt+F2) left to
#   the dialog, the menu bar plain again and the keyboard back with the
#   main window after Esc there, the keyboard back with that dialog after
#   its question before a file is replaced, and with the main window after
#   the error of a save that fails, the bar plain while a dialog chosen from
#   its menu is up, a stroke, copy (Ctrl+C), paste as a frame (Ctrl+V),
#   preview playing (F9), zoom in three steps to 400 % (Ctrl+W), undo
#   (Ctrl+Z), a sideways wheel turn that leaves the zoom while the wheel
#   zooms; then the drawing area's context menu (and the image strip's
#   at STRIP_X, STRIP_Y when given), the menu bar from the keyboard (Alt
#   alone, F10, Alt+I, Alt then I; the open menu an override-redirect popup that no
#   window manager frames, the keyboard left with the main window; an open
#   menu closed when another program, xcalc, becomes active), Esc in the Paper dialog's open drop-down list,
#   "50%" typed at once into the Transform dialog (Alt+T), the keyboard back
#   with the main window after Generate's progress dialog (Alt+G) and
#   the About window (Alt+H, B); a click on the zoom box's arrow opens its
#   list and one on the list's lower arrow scrolls it, and Ctrl+N makes a
#   new picture with the Text tool's edit box holding the keyboard; Ctrl+Z
#   there undoes the typing, and the Text box's font list opens wider than
#   its box, for the longest name; after Ctrl+D and Esc in the Delay
#   dialog the Rectangle tool draws from where it is pressed; the brush's
#   dot stays under a still pointer when F5 hides the Brushes box and the
#   picture moves, and shows under it when the Paper dialog closes; a value
#   typed into the Paper dialog's colour chooser goes to its field.
# Each step leaves a screenshot in the work folder it prints, to look at.
# A manual check, not part of ctest. Needs xvfb, xdotool, x11-utils and
# imagemagick, and xcalc of x11-apps (scripts/setup.sh installs them). XVFB_WM=twm runs it under
# that window manager (none by default).
#
# Usage: scripts/xvfb_commands.sh            (builds build/release if needed)
#        BUILD_DIR=build/test scripts/xvfb_commands.sh
set -u

WORK_NAME=pictavo_commands
EXTRA_TOOLS=xcalc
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
# Keys typed as on the keyboard, going where the focus is: a dialog blocks
# the main window, so its keys cannot be sent to that one.
focus_key() { xdotool key "$@"; sleep 0.5; }
changed() { compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 | cut -d' ' -f1; }
shot start

# Left alone, the program sleeps: the processor time it takes over three
# idle seconds stays small (a band that asked for a new repaint each time it
# was painted kept it busy at half a core and more).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
# The pointer goes back afterwards: under a window manager whose focus
# follows it, the keyboard would stay with the root window.
eval "$(xdotool getmouselocation --shell)"
xdotool mousemove 0 0
sleep 1
t0=$(cpu_ticks)
sleep 3
idle=$(($(cpu_ticks) - t0))
tick=$(getconf CLK_TCK)
if [ "$idle" -le $((tick / 2)) ]; then pass "idle: $idle ticks of processor time in 3 s"; else fail "idle, the program took $idle ticks ($tick a second) of processor time in 3 s"; fi
xdotool mousemove "$X" "$Y"
xdotool windowactivate --sync "$MAIN" 2>/dev/null || xdotool windowfocus --sync "$MAIN"

key ctrl+n
shot new
pass "new picture: \"$(xdotool getwindowname "$MAIN")\""

window_geometry "$MAIN"
CX=$((X + WIDTH / 2))
CY=$((Y + HEIGHT / 2))

# A dialog opened by an Alt short-cut (Alt+F2, Save As) takes the Alt
# release; once it is closed the menu bar's letters are no longer underlined.
bar() { convert "$WORK/$1.png" -crop "${WIDTH}x24+${X}+${Y}" +repage "$WORK/$1_bar.png"; }
focus_key alt+F2
if timeout 5 xdotool search --sync --onlyvisible --name "^Save As" >/dev/null 2>&1; then
  # Alt alone in the dialog is the dialog's: the menu bar behind it stays out.
  focus_key alt
  sleep 0.5
  held=$(xdotool getwindowfocus getwindowname 2>/dev/null)
  if [ "${held#Save As}" != "$held" ]; then pass "Alt alone left the Save As dialog the keyboard"; else fail "after Alt alone in the Save As dialog the keyboard is with \"$held\""; fi
  focus_key Escape
  shot after_save_as
  bar new
  bar after_save_as
  n=$(compare -metric AE "$WORK/new_bar.png" "$WORK/after_save_as_bar.png" null: 2>&1 | cut -d' ' -f1)
  if [ "${n%.*}" -le 20 ] 2>/dev/null; then pass "the menu bar is plain after Alt+F2 and Esc"; else fail "the menu bar kept its underlined letters ($n pixels)"; fi
  # Without a window manager nobody else gives the keyboard back.
  sleep 0.5
  focus=$(xdotool getwindowfocus 2>/dev/null)
  if [ "$focus" = "$MAIN" ]; then pass "the main window has the keyboard again after the Save As dialog"; else fail "after the Save As dialog the keyboard is with $focus, not the main window $MAIN"; fi
else
  fail "Alt+F2 opened no Save As dialog"
fi

# Save As over a file that is there asks first; answered No (Esc), the
# dialog has the keyboard again for another name: Esc now closes it.
: >"$WORK/there.png"
focus_key alt+F2
if timeout 5 xdotool search --sync --onlyvisible --name "^Save As" >/dev/null 2>&1; then
  focus_key ctrl+a
  xdotool type --delay 30 "$WORK/there.png"
  focus_key Return
  sleep 0.5
  focus_key Escape
  held=$(xdotool getwindowfocus getwindowname 2>/dev/null)
  if [ "${held#Save As}" != "$held" ]; then pass "after the replace question the Save As dialog has the keyboard"; else fail "after the replace question the keyboard is with \"$held\""; fi
  focus_key Escape
  sleep 0.5
  if xdotool search --onlyvisible --name "^Save As" >/dev/null 2>&1; then
    fail "Esc left the Save As dialog open"
    xdotool search --onlyvisible --name "^Save As" windowactivate --sync key Escape 2>/dev/null
  fi
  [ -s "$WORK/there.png" ] && fail "the file asked about was written over"
else
  fail "Alt+F2 opened no Save As dialog a second time"
fi
xdotool windowactivate --sync "$MAIN" 2>/dev/null || xdotool windowfocus --sync "$MAIN"

# A save the file dialog hands on that then fails (a folder that is not
# there) shows its error; once that is closed the keyboard is back with the
# main window (the error box had no window of its own to give it back to).
focus_key alt+F2
if timeout 5 xdotool search --sync --onlyvisible --name "^Save As" >/dev/null 2>&1; then
  focus_key ctrl+a
  xdotool type --delay 30 "$WORK/no_such_folder/x.ico"
  focus_key Return
  sleep 1
  shot save_error
  focus_key Return
  sleep 0.5
  focus=$(xdotool getwindowfocus 2>/dev/null)
  if [ "$focus" = "$MAIN" ]; then pass "the main window has the keyboard again after a failed save's error"; else fail "after a failed save's error the keyboard is with $focus, not the main window $MAIN"; fi
else
  fail "Alt+F2 opened no Save As dialog a third time"
fi
xdotool windowactivate --sync "$MAIN" 2>/dev/null || xdotool windowfocus --sync "$MAIN"

# An entry chosen from a menu by the mouse (Animation, Delay...) ends menu
# mode before its dialog opens: while the dialog is up the bar is plain.
xdotool mousemove $((X + 174)) $((Y + 11)) click 1
sleep 1
xdotool mousemove $((X + 195)) $((Y + 86)) click 1
if timeout 5 xdotool search --sync --onlyvisible --name "^Delay" >/dev/null 2>&1; then
  xdotool mousemove $((X + 500)) $((Y + 300))
  shot delay_dialog
  bar delay_dialog
  n=$(compare -metric AE "$WORK/new_bar.png" "$WORK/delay_dialog_bar.png" null: 2>&1 | cut -d' ' -f1)
  if [ "${n%.*}" -le 20 ] 2>/dev/null; then pass "the menu bar is plain while the Delay dialog is up"; else fail "the Animation title stayed lit under its dialog ($n pixels; see delay_dialog.png)"; fi
  focus_key Escape
else
  fail "Animation, Delay... opened no dialog"
fi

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

# A sideways wheel turn over the picture (buttons 6 and 7: a tilted wheel,
# a touch pad swiped across) leaves the zoom alone; the plain wheel zooms.
title_zoom() { xdotool getwindowname "$MAIN" | sed -n 's/.*\[\([0-9]*\)%\]$/\1/p'; }
xdotool mousemove "$CX" "$CY"
sleep 0.3
before=$(title_zoom)
for button in 6 7 7; do
  xdotool click "$button"
  sleep 0.3
done
sideways=$(title_zoom)
xdotool click 5
sleep 0.5
down=$(title_zoom)
xdotool click 4
sleep 0.5
if [ -n "$before" ] && [ "$sideways" = "$before" ] && [ "$down" != "$before" ] && [ "$(title_zoom)" = "$before" ]; then
  pass "a sideways wheel left the zoom at $before %, the wheel zoomed to $down % and back"
else
  fail "wheel zoom: $before % before, $sideways % after a sideways turn, $down % after a turn down"
fi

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

# The menu bar from the keyboard: Alt alone and F10 enter it (the first
# button lights up, the letters are underlined) and Esc leaves; Alt+I opens
# the Paint menu, not the Alt+P paper dialog.
key Escape
shot before_menu_keys
# True when the screen differs from before_menu_keys in more than N pixels.
differs() { local n; n=$(changed before_menu_keys "$1"); [ "${n%.*}" -gt "$2" ] 2>/dev/null; }
key alt
shot menu_alt
if differs menu_alt 20; then pass "Alt alone entered the menu bar"; else fail "Alt alone did nothing"; fi
key Escape
shot menu_alt_left
if differs menu_alt_left 20; then fail "the menu bar stayed lit after Esc"; else pass "Esc left the menu bar"; fi
key F10
key Down
shot menu_f10
if differs menu_f10 2000; then pass "F10 and Down opened the File menu"; else fail "F10 opened nothing"; fi
# The open menu is a popup that the window manager leaves alone: its window
# says it is a popup menu, is override-redirect, sits on the root window
# (no frame around it) just below the menu bar, and the main window keeps
# the keyboard.
popup_menus() {
  local w
  for w in $(xdotool search --onlyvisible --class pictavo 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '= _NET_WM_WINDOW_TYPE_POPUP_MENU' && echo "$w"
  done
}
MENU=$(popup_menus)
if [ "$(wc -w <<<"$MENU")" -ne 1 ]; then
  fail "the open menu: $(wc -w <<<"$MENU") windows say they are popup menus"
else
  menu_info=$(xwininfo -id "$MENU")
  redirect=$(sed -n 's/^ *Override Redirect State: *//p' <<<"$menu_info")
  menu_top=$(sed -n 's/^ *Absolute upper-left Y: *\(-\{0,1\}[0-9]*\)$/\1/p' <<<"$menu_info")
  parent=$(xwininfo -children -id "$MENU" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  focus=$(xdotool getwindowfocus 2>/dev/null)
  window_geometry "$MAIN"
  below=$((menu_top - Y))
  if [ "$redirect" = yes ] && [ "$parent" = "$root" ] && [ "$below" -ge 15 ] && [ "$below" -le 30 ] &&
    [ "$focus" = "$MAIN" ]; then
    pass "the menu is an unmanaged popup below the menu bar and the main window keeps the keyboard"
  else
    fail "the menu's window: override-redirect $redirect, parent $parent (root $root), $below pixels below the main window's top, focus on $focus (main $MAIN)"
  fi
fi
key Escape
key Escape
key alt+i
shot menu_paint
if differs menu_paint 2000 && ! xdotool search --onlyvisible --name "^Paper" >/dev/null 2>&1; then
  pass "Alt+I opened the Paint menu"
else
  fail "Alt+I did not open the Paint menu"
fi
key Escape
key Escape
# Alt alone, then a menu's underlined letter on its own opens that menu.
key alt
key i
shot menu_alt_then_i
if differs menu_alt_then_i 2000; then pass "Alt, then I, opened the Paint menu"; else fail "I after Alt alone opened nothing"; fi
key Escape
key Escape

# A menu left open closes when another program becomes active: a click
# into xcalc (with no window manager to hand it the keyboard on a click,
# the step gives it the keyboard as one would).
xcalc -geometry +20+730 >"$WORK/xcalc.log" 2>&1 &
CALC_PID=$!
CALC=$(timeout 10 xdotool search --sync --onlyvisible --class xcalc | head -1)
xdotool windowactivate --sync "$MAIN" 2>/dev/null || xdotool windowfocus --sync "$MAIN"
key alt+i
if [ -z "$CALC" ] || [ -z "$(popup_menus)" ]; then
  fail "no xcalc window or no open Paint menu for the click into another program"
else
  window_geometry "$CALC"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 12)) click 1
  [ -z "${XVFB_WM:-}" ] && xdotool windowfocus "$CALC"
  for _ in $(seq 30); do [ -z "$(popup_menus)" ] && break; sleep 0.1; done
  shot menu_other_program 0
  if [ -z "$(popup_menus)" ]; then
    pass "the open Paint menu closed when another program became active"
  else
    fail "the Paint menu stayed open over another program (see menu_other_program.png)"
  fi
fi
kill "$CALC_PID" 2>/dev/null
wait "$CALC_PID" 2>/dev/null
xdotool windowactivate --sync "$MAIN" 2>/dev/null || xdotool windowfocus --sync "$MAIN"
key Escape

# Esc in a dialog's open drop-down list closes the list, not the dialog
# (the list holds the capture and the Paper dialog previews its keys); the
# next Esc closes the dialog.
key alt+p
if timeout 5 xdotool search --sync --onlyvisible --name "^Paper" >/dev/null 2>&1; then
  # Typed as on the keyboard, with the pointer on the dialog: a window
  # manager that gives the keyboard to the window under the pointer (twm)
  # would take keys sent to the main window elsewhere.
  PAPER=$(xdotool search --onlyvisible --name "^Paper" | head -1)
  window_geometry "$PAPER"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 12))
  sleep 0.3
  focus_key alt+s
  focus_key alt+Down
  shot paper_list
  focus_key Escape
  sleep 0.5
  if xdotool search --onlyvisible --name "^Paper" >/dev/null 2>&1; then
    pass "Esc closed the drop-down list and left the dialog open"
  else
    fail "Esc in the drop-down list closed the whole dialog"
  fi
  focus_key Escape
  if xdotool search --onlyvisible --name "^Paper" >/dev/null 2>&1; then
    fail "the second Esc left the Paper dialog open"
  else
    pass "the second Esc closed the Paper dialog"
  fi
else
  fail "Alt+P opened no Paper dialog"
fi

# The Transform dialog (Alt+T) opens with the keyboard in its width box:
# "50%" typed at once and Enter halve the picture, which the caption's size
# shows; Ctrl+Z then gives the old size back.
before=$(xdotool getwindowname "$MAIN")
# Typed where the focus is, with the pointer on the main window: sent to
# that window, the key's release went to it by another road once the dialog
# had the keyboard, and the server, thinking T still held, repeated it into
# the width box.
window_geometry "$MAIN"
xdotool mousemove $((X + 40)) $((Y + 40))
sleep 0.3
focus_key alt+t
TRANSFORM=$(timeout 5 xdotool search --sync --onlyvisible --name "^Transform" | head -1)
if [ -n "$TRANSFORM" ]; then
  window_geometry "$TRANSFORM"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 8))
  sleep 0.3
  shot transform_open
  focus_key 5 0 percent
  shot transform_typed
  focus_key Return
  sleep 1
  after=$(xdotool getwindowname "$MAIN")
  # The caption's last WxH is the current frame's size.
  size_in() { grep -o '[0-9]\+x[0-9]\+' <<<"$1" | tail -1; }
  old_size=$(size_in "$before")
  old_w=${old_size%x*}
  old_h=${old_size#*x}
  if [ -n "$old_size" ] && [ "$(size_in "$after")" = "$((old_w / 2))x$((old_h / 2))" ]; then
    pass "50% typed at once into the Transform dialog halved the picture: \"$after\""
  else
    fail "the Transform dialog did not take the typed 50% (before \"$before\", after \"$after\"; see transform_open.png)"
    xdotool search --onlyvisible --name "^Transform" >/dev/null 2>&1 && focus_key Escape
  fi
  window_geometry "$MAIN"
  key ctrl+z
else
  fail "Alt+T opened no Transform dialog"
fi

# Generate with a count of 4 (Alt+G) shows its progress dialog; once that
# is gone, the main window has the keyboard again.
xdotool mousemove $((X + 40)) $((Y + 40))
sleep 0.3
focus_key alt+g
if timeout 5 xdotool search --sync --onlyvisible --name "^Generate" >/dev/null 2>&1; then
  focus_key ctrl+a 4 Return
  sleep 2
  focus=$(xdotool getwindowfocus 2>/dev/null)
  if [ "$focus" = "$MAIN" ]; then pass "the main window has the keyboard again after Generate's progress"; else fail "after Generate the keyboard is with $focus, not the main window $MAIN"; fi
  xdotool windowactivate --sync "$MAIN" 2>/dev/null || xdotool windowfocus --sync "$MAIN"
  key ctrl+z
else
  fail "Alt+G opened no Generate dialog"
fi

# The About window, from the Help menu by its keys, typed where the focus is
# with the pointer on the main window: sent to that window, the B's release
# was lost once the window had the keyboard, and the server repeated B into
# whatever had the keyboard next (the zoom box).
window_geometry "$MAIN"
xdotool mousemove $((X + 40)) $((Y + 40))
sleep 0.3
focus_key alt+h
focus_key b
shot about 2
focus_key Escape

# A click on the zoom box's arrow opens its list below it, and the list
# stays open after the button is let go; Esc closes it.
window_geometry "$MAIN"
list_area() { convert "$WORK/$1.png" -crop "70x110+$((X + 271))+$((Y + 44))" +repage "$WORK/$1_list.png"; }
shot zoom_closed
xdotool mousemove $((X + 326)) $((Y + 35)) click 1
shot zoom_open
list_area zoom_closed
list_area zoom_open
n=$(changed zoom_closed_list zoom_open_list)
if [ "${n%.*}" -gt 1000 ] 2>/dev/null; then pass "a click on the zoom box's arrow opened its list ($n pixels)"; else fail "the zoom box's list did not stay open after a click ($n pixels)"; fi
# It holds more steps than it shows: a click on its scroll bar's lower
# arrow scrolls it by one and leaves it open.
xdotool mousemove $((X + 324)) $((Y + 140)) click 1
shot zoom_scrolled
list_area zoom_scrolled
moved=$(changed zoom_open_list zoom_scrolled_list)
open=$(changed zoom_closed_list zoom_scrolled_list)
if [ "${moved%.*}" -gt 100 ] 2>/dev/null && [ "${open%.*}" -gt 1000 ] 2>/dev/null; then
  pass "the zoom list's lower arrow scrolled it and left it open ($moved pixels moved)"
else
  fail "the zoom list's lower arrow: $moved pixels moved, $open differ from the closed box (see zoom_scrolled.png)"
fi
focus_key Escape

# With the Text tool the keyboard is in its edit box, yet Ctrl+N, which
# typing has no use for, still makes a new picture.
xdotool mousemove $((X + 12)) $((Y + 257)) click 1
sleep 1.5
focus_key h i
before=$(xdotool getwindowname "$MAIN")
focus_key ctrl+n
sleep 1
after=$(xdotool getwindowname "$MAIN")
if [ "$after" != "$before" ]; then pass "Ctrl+N with the Text tool made a new picture: \"$after\""; else fail "Ctrl+N with the Text tool did nothing (\"$after\")"; fi
shot text_new

# Ctrl+Z in the Text tool's edit box undoes what was typed there (it is not
# the picture's undo), and Ctrl+Shift+Z brings it back. The Text tool is
# chosen again (the new picture comes with the first tool) and the edit box
# clicked.
xdotool mousemove $((X + 12)) $((Y + 257)) click 1
sleep 1.5
xdotool mousemove $((X + 915)) $((Y + 300)) click 1
shot text_empty
edit_area() { convert "$WORK/$1.png" -crop "140x80+$((X + 850))+$((Y + 125))" +repage "$WORK/$1_edit.png"; }
focus_key u n d o space m e
shot text_typed
focus_key ctrl+z
shot text_undone
focus_key ctrl+shift+z
shot text_redone
for s in text_empty text_typed text_undone text_redone; do edit_area "$s"; done
typed=$(changed text_empty_edit text_typed_edit)
undone=$(changed text_empty_edit text_undone_edit)
redone=$(changed text_typed_edit text_redone_edit)
if [ "${typed%.*}" -gt 50 ] 2>/dev/null && [ "${undone%.*}" -le 20 ] 2>/dev/null && [ "${redone%.*}" -le 20 ] 2>/dev/null; then
  pass "Ctrl+Z undid the typing in the Text tool's edit box and Ctrl+Shift+Z redid it"
else
  fail "undo in the edit box: typing changed $typed pixels, after Ctrl+Z $undone differ, after Ctrl+Shift+Z $redone (see text_undone.png)"
fi

# The font list opens wider than its box (past the box's right edge, over
# the Colours box) so that long names show whole; Esc closes it.
right_of_box() { convert "$WORK/$1.png" -crop "50x60+$((X + 985))+$((Y + 80))" +repage "$WORK/$1_right.png"; }
shot fonts_closed
xdotool mousemove $((X + 968)) $((Y + 74)) click 1
shot fonts_open
right_of_box fonts_closed
right_of_box fonts_open
n=$(changed fonts_closed_right fonts_open_right)
if [ "${n%.*}" -gt 500 ] 2>/dev/null; then pass "the font list opened wider than its box ($n pixels past its edge)"; else fail "the font list is no wider than its box ($n pixels past its edge; see fonts_open.png)"; fi
focus_key Escape

# Ctrl+D opens the Delay dialog while Ctrl is down, and the dialog gets the
# key's release: the Rectangle tool's next drag still starts the rectangle
# where it was pressed, not from its centre. A click on the picture first
# writes the text and gives the drawing area the keyboard.
window_geometry "$MAIN"
xdotool mousemove $((X + 520)) $((Y + 440)) click 1
sleep 0.5
xdotool mousemove $((X + 12)) $((Y + 109)) click 1
sleep 0.5
focus_key ctrl+d
if timeout 5 xdotool search --sync --onlyvisible --name "^Delay" >/dev/null 2>&1; then
  focus_key Escape
  sleep 0.5
  shot rectangle_before
  drag_stroke $((X + 400)) $((Y + 300)) 10
  shot rectangle_after
  # What changed around the drag (from 150 pixels left of the press): a
  # rectangle drawn from its centre would begin 100 pixels further left.
  around="400x250+$((X + 250))+$((Y + 200))"
  box=$(convert "$WORK/rectangle_before.png" "$WORK/rectangle_after.png" -crop "$around" +repage \
    -compose difference -composite -threshold 5% -format '%@' info:)
  left=$(sed -n 's/^[0-9]*x[0-9]*+\([0-9]*\)+[0-9]*$/\1/p' <<<"$box")
  if [ -n "$left" ] && [ $((left - 150)) -ge -6 ] && [ $((left - 150)) -le 6 ]; then
    pass "after the Delay dialog the rectangle starts where it was pressed ($box)"
  else
    fail "after the Delay dialog the rectangle pressed 150 pixels into $around spans $box there (see rectangle_after.png)"
  fi
else
  fail "Ctrl+D opened no Delay dialog"
fi

# The brush's dot that follows the pointer over the picture stays under the
# pointer when the picture moves beneath it: F5 hides the Brushes box on
# the area's left, the area widens to the left and the picture slides, yet
# the dot shows where the pointer is at once, before the mouse moves.
xdotool mousemove $((X + 12)) $((Y + 67)) click 1
sleep 0.5
key ctrl+n
xdotool mousemove $((X + 75)) $((Y + 181)) click 1
sleep 0.5
PX=$((X + 522))
PY=$((Y + 292))
xdotool mousemove $((PX - 2)) $((PY - 2))
sleep 0.3
xdotool mousemove "$PX" "$PY"
# Where the red dot lies within 120 x 120 pixels around the pointer (the
# picture only, not the red brush buttons beside it): "x y" of its centre
# relative to the pointer, or nothing.
dot_offset() {
  local g
  g=$(convert "$WORK/$1.png" -crop "120x120+$((PX - 60))+$((PY - 60))" +repage -fuzz 25% -fill black \
    +opaque red -trim -format '%w %h %X %Y' info: 2>/dev/null)
  set -- $g
  [ "${1:-1}" -gt 1 ] 2>/dev/null || return 0
  echo "$(($3 + $1 / 2 - 60)) $(($4 + $2 / 2 - 60))"
}
near() { [ -n "$1" ] && set -- $1 && [ "${1#-}" -le 3 ] && [ "${2#-}" -le 3 ]; }
shot dot_before
key F5
shot dot_after_f5
before=$(dot_offset dot_before)
after=$(dot_offset dot_after_f5)
if near "$before" && near "$after"; then
  pass "the brush's dot stayed under the still pointer when F5 moved the picture (offsets \"$before\", \"$after\")"
else
  fail "the brush's dot is not under the pointer: before F5 \"$before\", after \"$after\" (see dot_after_f5.png)"
fi
key F5
# The same when a dialog above the main window closes (the Paper dialog,
# Alt+P, and Esc) with the pointer over the picture beside it: the main
# window comes under the still pointer, and the dot shows there at once.
PX=$((X + 290))
PY=$((Y + 150))
xdotool mousemove $((PX - 2)) $((PY - 2))
sleep 0.3
xdotool mousemove "$PX" "$PY"
sleep 0.3
focus_key alt+p
shot dot_dialog 1.5
focus_key Escape
shot dot_after_dialog
after=$(dot_offset dot_after_dialog)
if near "$after"; then
  pass "the brush's dot showed under the still pointer when the Paper dialog closed (offset \"$after\")"
else
  fail "no brush's dot under the pointer after the Paper dialog closed (\"$after\"; see dot_after_dialog.png)"
fi

# The Paper dialog's colour chooser takes the typing once one clicks into
# its red field: its swatch turns cyan, and the Width box behind it keeps
# its number, so OK leaves the picture's size (the chooser is a popup, and
# only X shows where the keys then go).
title_before=$(xdotool getwindowname "$MAIN")
focus_key alt+p
PAPER=$(timeout 5 xdotool search --sync --onlyvisible --name "^Paper" | head -1)
if [ -n "$PAPER" ] && window_geometry "$PAPER"; then
  xdotool mousemove $((X + 147)) $((Y + 108)) click 1
  sleep 1
  xdotool mousemove $((X + 288)) $((Y + 171)) click 1
  sleep 0.5
  focus_key ctrl+a
  focus_key 0
  shot paper_chooser_typed
  swatch=$(convert "$WORK/paper_chooser_typed.png" -format '%[hex:p{'$((X + 318))','$((Y + 141))'}]' info: 2>/dev/null)
  focus_key Return
  focus_key Return
  sleep 0.5
  title_after=$(xdotool getwindowname "$MAIN")
  if [ "${swatch:0:6}" = 00FFFF ] && [ "$title_after" = "$title_before" ] &&
    ! xdotool search --onlyvisible --name "^Paper" >/dev/null 2>&1; then
    pass "0 typed into the colour chooser's red field made the colour cyan and left the Width box alone"
  else
    fail "the chooser's typing: swatch $swatch, title \"$title_after\" (was \"$title_before\"; see paper_chooser_typed.png)"
    focus_key Escape
  fi
else
  fail "no Paper dialog for the colour chooser"
fi

# Transform over several phases shows a progress dialog; once it closes the
# keys go back to the phase strip the command came from (they went nowhere,
# so Up did not move the selection).
key ctrl+n
window_geometry "$MAIN"
xdotool mousemove $((X + 160)) $((Y + 567)) click 1
sleep 0.5
for _ in 1 2 3; do focus_key Insert; done
focus_key ctrl+a
focus_key alt+t
if timeout 5 xdotool search --sync --onlyvisible --name "^Transform" >/dev/null 2>&1; then
  focus_key Return
  shot phases_transformed
  focus_key Up
  shot phases_after_up
  n=$(changed phases_transformed phases_after_up)
  if [ "${n%.*}" -gt 0 ] 2>/dev/null; then
    pass "after Transform's progress the phase strip takes the keys again (Up changed $n pixels)"
  else
    fail "after Transform's progress Up did nothing in the phase strip (see phases_after_up.png)"
  fi
else
  fail "Alt+T opened no Transform dialog"
fi

echo "screenshots in $WORK"
[ "$FAILURES" -eq 0 ]
