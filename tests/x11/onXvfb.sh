#!/usr/bin/env bash
# onXvfb.sh COMMAND...: runs COMMAND on a display of its own, a new Xvfb server that the
# server picks the number of and that ends with the command; Qt on its xcb platform.
# With X11_WINDOW_MANAGER set (openbox), that window manager runs on the display too,
# managing windows before the command starts; X11_WINDOW_MANAGER_PID names its process.
set -euo pipefail
dir=$(mktemp -d)
xvfb=""
wm=""
cleanup() {
  for pid in $wm $xvfb; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$dir"
}
trap cleanup EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
if ! read -r number <"$dir/display" || [ -z "$number" ]; then
  echo "Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"

if [ -n "${X11_WINDOW_MANAGER:-}" ]; then
  if ! command -v "$X11_WINDOW_MANAGER" >/dev/null || ! command -v xprop >/dev/null; then
    echo "$X11_WINDOW_MANAGER and xprop (x11-utils) are needed: bash scripts/setup.sh installs them" >&2
    exit 1
  fi
  "$X11_WINDOW_MANAGER" >"$dir/wm.log" 2>&1 &
  wm=$!
  export X11_WINDOW_MANAGER_PID=$wm
  # It manages windows once it has named itself on the root window.
  for ((tries = 0; ; ++tries)); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      break
    fi
    if ! kill -0 "$wm" 2>/dev/null || [ "$tries" -ge 300 ]; then
      echo "$X11_WINDOW_MANAGER did not start managing windows on $DISPLAY:" >&2
      cat "$dir/wm.log" >&2
      exit 1
    fi
    sleep 0.05
  done
fi

QT_QPA_PLATFORM=xcb "$@"
