#!/bin/sh
# Takes the store screenshot of the game: the game in a real window under
# Xvfb on a shipped level, written as PNG.
#   packaging/screenshot.sh PROGRAM_DIR OUT.png
# Needs xvfb, xdotool and imagemagick.
set -eu
dir=$1
out=$2
display=:$((90 + $$ % 9))
Xvfb "$display" -screen 0 800x600x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$game" "$xvfb" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display "$dir/quorvane_tamblox" "$dir/level20.qulev" >/dev/null 2>&1 &
game=$!
sleep 2
window=$(DISPLAY=$display xdotool search --sync --name '^Quorvane - Tamblox$' | head -1)
DISPLAY=$display import -window "$window" "$out"
