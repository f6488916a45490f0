#!/bin/sh
# Runs a test program on a display of its own (Xvfb, a free number) with openbox
# as its window manager, so that xdotool's input reaches it as a person's would.
# Usage: run_real_input.sh PROGRAM [ARGS...]
set -eu
if [ -z "${ROSTELA_IN_XVFB:-}" ]; then
  ROSTELA_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$@"
fi
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
# The window manager takes over the screen before the first window is shown.
i=0
while [ $i -lt 50 ] && ! xdotool search --class openbox >/dev/null 2>&1 \
  && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; do
  sleep 0.1
  i=$((i + 1))
done
QT_QPA_PLATFORM=xcb "$@"
