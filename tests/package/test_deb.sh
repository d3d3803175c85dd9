#!/bin/sh
# Builds the Debian package with cpack from the build tree and checks it: its
# fields, its file list, the desktop entry and the metainfo by their validators,
# the manual pages by groff, and the programs unpacked into a temporary root.
#   test_deb.sh CPACK_CONFIG VERSION APP_ID
set -u
config=$1 version=$2 appid=$3
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack -G DEB --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack -G DEB" >&2
    exit 1
fi
set -- "$work"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: cpack made no single package: $*" >&2; exit 1; }
deb=$1
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = gearmesh ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Section)" = science ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# shlibdeps found the libraries the programs link; the platform plugins are named by hand.
for dep in libqt6widgets6 libqt6printsupport6 libqt6core6 libc6 qt6-qpa-plugins; do
    case ", $(field Depends)" in *", $dep"*) ;; *) fail "Depends lacks $dep: $(field Depends)" ;; esac
done
[ "$(field Description | wc -l)" -ge 3 ] || fail "Description has no long text"

dpkg-deb -c "$deb" | awk '{ print $NF }' >"$work/files"
for path in \
    ./usr/bin/gearmesh ./usr/bin/gearmesh-report \
    "./usr/share/applications/$appid.desktop" "./usr/share/metainfo/$appid.metainfo.xml" \
    ./usr/share/icons/hicolor/scalable/apps/gearmesh.svg \
    ./usr/share/icons/hicolor/48x48/apps/gearmesh.png \
    ./usr/share/icons/hicolor/128x128/apps/gearmesh.png \
    ./usr/share/icons/hicolor/256x256/apps/gearmesh.png \
    ./usr/share/man/man1/gearmesh.1.gz ./usr/share/man/man1/gearmesh-report.1.gz \
    ./usr/share/doc/gearmesh/copyright; do
    grep -qxF "$path" "$work/files" || fail "the package lacks $path"
done

root=$work/root
dpkg-deb -x "$deb" "$root"

desktop-file-validate "$root/usr/share/applications/$appid.desktop" || fail "desktop-file-validate"
grep -qx 'Name\[ru\]=Расчет зубчатого зацепления' "$root/usr/share/applications/$appid.desktop" \
    || fail "the desktop entry lacks the Russian name"
appstreamcli validate --no-net "$root/usr/share/metainfo/$appid.metainfo.xml" || fail "appstreamcli validate"
# The metainfo together with the desktop entry and the icon it names.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$appid.metainfo.xml" \
    || fail "the metainfo's release is not $version"

for size in 48 128 256; do
    file "$root/usr/share/icons/hicolor/${size}x$size/apps/gearmesh.png" | grep -q "PNG image data, $size x $size," \
        || fail "the $size px icon is not a $size x $size PNG"
done

for page in gearmesh gearmesh-report; do
    gz=$root/usr/share/man/man1/$page.1.gz
    warnings=$(zcat "$gz" | groff -k -man -ww -z -Tutf8 2>&1)
    [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"
    zcat "$gz" | grep -q "^\.TH .*\"gearmesh $version\"" || fail "$page.1 does not carry version $version"
done

# The unpacked programs run from the temporary root (they link the system's Qt).
out=$("$root/usr/bin/gearmesh-report" --version 2>&1)
[ "$out" = "gearmesh-report $version" ] || fail "installed gearmesh-report --version: '$out'"
out=$("$root/usr/bin/gearmesh-report" --aw 195 --u 2 --m 8 2>&1)
echo "$out" | grep -qx ' z1=16   z2=32' || fail "installed gearmesh-report computes no report: '$out'"
# The drawing module is found beside the installed tool's library folder.
"$root/usr/bin/gearmesh-report" --aw 195 --u 2 --m 8 --drawing "$work/mesh.pdf" --paper A4 >/dev/null 2>&1 \
    || fail "installed gearmesh-report --drawing failed"
pdfinfo "$work/mesh.pdf" 2>/dev/null | grep -q "(A4)" || fail "installed gearmesh-report --drawing wrote no A4 PDF"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/gearmesh" --version 2>&1)
[ "$out" = "gearmesh $version" ] || fail "installed gearmesh --version: '$out'"

[ "$failures" -eq 0 ] && echo "package: all checks passed"
exit "$failures"
