#!/bin/bash
# A virtual desktop for one test: an X server of the given size and a small
# window manager (jwm) that frames windows and publishes their frame extents,
# its tray standing as a panel of the given height at the top or the bottom.
# Prints "display :N" once the window manager has published the work area
# without the panel, then lives until its standard input closes; the server
# and the window manager end with it however it ends.
#   virtual_desktop.sh WIDTH HEIGHT top|bottom PANEL_HEIGHT
set -u
width=$1 height=$2 where=$3 panel=$4
dir=$(mktemp -d)
server=
wm=
reader=
finish() {
  [ -n "$reader" ] && kill "$reader" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP PIPE

top=0
y=0
if [ "$where" = bottom ]; then y=-1; else top=$panel; fi
cat >"$dir/jwmrc" <<EOF
<?xml version="1.0"?>
<JWM>
  <Tray x="0" y="$y" height="$panel" autohide="off"><TaskList/></Tray>
  <Desktops width="1" height="1"/>
</JWM>
EOF
expected="0, $top, $width, $((height - panel))"

# Starts the server and the window manager; true once the window manager has
# published the work area without the panel. Why a start failed is left in
# $dir/why, beside the two logs.
start() {
  rm -f "$dir/display"
  mkfifo "$dir/display"
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
  server=$!
  if ! read -r number <"$dir/display"; then
    echo "the X server did not start" >"$dir/why"
    return 1
  fi
  export DISPLAY=:$number
  jwm -f "$dir/jwmrc" >"$dir/wm.log" 2>&1 &
  wm=$!
  local area=
  for _ in $(seq 200); do
    area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^_NET_WORKAREA(CARDINAL) = //p')
    case "$area" in "$expected"*) return 0 ;; esac
    if ! kill -0 "$wm" 2>/dev/null; then
      echo "the window manager ended" >"$dir/why"
      return 1
    fi
    sleep 0.05
  done
  echo "work area '$area', not '$expected'" >"$dir/why"
  return 1
}

# Seen once on a loaded machine: the window manager could not open the
# display the server had just named. Such a start is tried again.
started=
for _ in 1 2 3; do
  if start; then
    started=1
    break
  fi
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  wm=
  server=
done
if [ -z "$started" ]; then
  cat "$dir/why" >&2
  echo "the X server's log:" >&2
  cat "$dir/server.log" >&2
  echo "the window manager's log:" >&2
  cat "$dir/wm.log" >&2
  exit 1
fi
echo "display :$number"
# Waited for in the background: a signal then ends the script at once.
cat <&0 >/dev/null &
reader=$!
wait "$reader"
