#!/bin/sh
# The README's pictures of the drawing sheet: the default pair (aw 195, u 2, m 8) at 5:1 on A4
# and A1, drawn by the tool and rendered by pdftoppm. Run from the source folder after a build.
set -eu
tool=${1:-build/default/tools/gearmesh-report}
out=docs
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for paper in A4 A1; do
    name=$(echo "$paper" | tr 'A' 'a')
    "$tool" --aw 195 --u 2 --m 8 --author "Иванов И.И." --drawing "$tmp/sheet-$name.pdf" --paper "$paper" >/dev/null
    # The first page: the mesh, its legend and notes; 100 dpi for A4, 40 for the larger A1.
    dpi=100
    [ "$paper" = A1 ] && dpi=40
    pdftoppm -r "$dpi" -png -f 1 -l 1 -singlefile "$tmp/sheet-$name.pdf" "$out/sheet-$name"
done
