#!/bin/sh
# Runs the selection's two-process clipboard tests on a private Xvfb display:
# a float copied in one process pastes with the same pixels in another, and a
# PNG another process puts on the clipboard pastes as a float.
#   scripts/selection_clipboard_xvfb.sh [build dir] [display number]
set -eu
build=${1:-build/test}
display=${2:-15}
Xvfb ":$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT INT TERM
sleep 1
runtime=$(mktemp -d)
chmod 700 "$runtime"
# The system bus library of the X platform keeps a block for the life of the process.
DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime" PICTAVO_X_CLIPBOARD=1 ASAN_OPTIONS=detect_leaks=0 \
  "$build/tests/canvas_tests" --gtest_filter='SelectionXClipboard.*'
