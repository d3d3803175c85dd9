#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of the window after "Выбор":
# starts gearmesh on a private X server (Xvfb) with the openbox window manager,
# clicks "Ввод", "Расчет" and "Выбор" with xdotool and photographs the window
# with its frame (ImageMagick's import). Needs xvfb, openbox, xdotool, imagemagick.
#   scripts/screenshot.sh [PROGRAM [OUTPUT]]
# PROGRAM defaults to build/default/gearmesh, OUTPUT to docs/screenshot.png.
set -euo pipefail

cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/default/gearmesh}")
output=${2:-docs/screenshot.png}
caption="Расчет параметров зубчатого зацепления"
# The centres of the buttons in the window's client area, from its layout:
# the button's group's position plus the button's position plus half its size.
btName=(277 36)
btCalculation=(277 180)
btCoefChoice=(277 420)

source scripts/x-session.sh

LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb "$program" &
pids+=($!)
window=$(timeout 20 xdotool search --sync --name "^$caption\$" | head -n 1)
xdotool windowactivate --sync "$window"
sleep 0.5

click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.3
}
click "${btName[@]}"
click "${btCalculation[@]}"
click "${btCoefChoice[@]}"
# The pointer away from the buttons, so that none is drawn hovered.
xdotool mousemove 1000 760
sleep 0.5

mkdir -p "$(dirname "$output")"
import -window "$window" -frame "$output"
echo "wrote $output ($(identify -format '%wx%h' "$output"))"
