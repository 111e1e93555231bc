#!/usr/bin/env bash
# on_x_display.sh COMMAND [ARG...]
# Runs COMMAND on a private X server (Xvfb on a display it picks itself) with Qt's xcb platform:
# only a real display shows a window that never paints, widgets that cover each other and texts
# that do not fit. The server is stopped when COMMAND ends; COMMAND's exit status is returned.
set -euo pipefail
command -v Xvfb >/dev/null || { echo "Xvfb is missing: install the Debian package xvfb" >&2; exit 1; }
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# -displayfd makes the server choose a free display and write its number once it accepts
# clients, so tests run in parallel never race for a display number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
display=$(head -n 1 "$work/display" 2>/dev/null || true)
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
status=0
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
