#!/bin/sh
# Renders the icon's PNGs from gearmesh.svg (rsvg-convert, Debian package librsvg2-bin).
# The PNGs are committed; rerun this after changing the SVG.
set -eu
cd "$(dirname "$0")"
for size in 48 128 256; do
    rsvg-convert --width "$size" --height "$size" --output "gearmesh-$size.png" gearmesh.svg
done
