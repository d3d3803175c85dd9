#!/usr/bin/env bash
# Makes docs/meshwindow.png, the README's picture of the window "Картина зацепления":
# starts gearmesh on a private X server (Xvfb) with the openbox window manager,
# clicks "Ввод", "Расчет", "Выбор" and "Чертеж" with xdotool and photographs the
# mesh window with its frame (ImageMagick's import). Needs xvfb, openbox, xdotool,
# imagemagick.
#   scripts/screenshot-meshwindow.sh [PROGRAM [OUTPUT]]
# PROGRAM defaults to build/default/gearmesh, OUTPUT to docs/meshwindow.png.
# SCREEN (default 1600x1000) is the X screen's size; QT_SCALE_FACTOR, a whole
# number, is passed on to the program (the clicks are scaled with it).
set -euo pipefail

cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/default/gearmesh}")
output=${2:-docs/meshwindow.png}
screen=${SCREEN:-1600x1000}
scale=${QT_SCALE_FACTOR:-1}
caption="Расчет параметров зубчатого зацепления"
meshCaption="Картина зацепления"
# The centres of the buttons in the main window's client area, from its layout:
# the button's group's position plus the button's position plus half its size.
btName=(277 36)
btCalculation=(277 180)
btCoefChoice=(277 420)
btDrawing=(189 420)

source scripts/x-session.sh

LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$program" &
pids+=($!)
window=$(timeout 20 xdotool search --sync --name "^$caption\$" | head -n 1)
xdotool windowactivate --sync "$window"
sleep 0.5

click() {
    xdotool mousemove --window "$window" $(($1 * scale)) $(($2 * scale)) click 1
    sleep 0.3
}
click "${btName[@]}"
click "${btCalculation[@]}"
click "${btCoefChoice[@]}"
click "${btDrawing[@]}"
mesh=$(timeout 20 xdotool search --sync --name "^$meshCaption\$" | head -n 1)
xdotool windowactivate --sync "$mesh"
# The pointer away from the buttons, so that none is drawn hovered.
xdotool mousemove 0 0
sleep 1

mkdir -p "$(dirname "$output")"
import -window "$mesh" -frame "$output"
echo "wrote $output ($(identify -format '%wx%h' "$output")), window at" \
    "$(xdotool getwindowgeometry "$mesh" | tr '\n' ' ')"
