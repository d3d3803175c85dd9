#!/bin/sh
# --help and --version of both programs, run with no display: gearmesh must
# answer them before it starts Qt, which could not connect to a display here.
#   test_cli.sh GEARMESH GEARMESH_REPORT VERSION
set -u
gearmesh=$1 report=$2 version=$3
failures=0
errfile=$(mktemp)
trap 'rm -f "$errfile"' EXIT
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs a program without any display; sets out, err and status.
run() {
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@" 2>"$errfile")
    status=$?
    err=$(cat "$errfile")
}

run "$gearmesh" --version
[ "$status" -eq 0 ] && [ "$out" = "gearmesh $version" ] && [ -z "$err" ] \
    || fail "gearmesh --version: status $status, out '$out', err '$err'"

for help in --help -h; do
    run "$gearmesh" $help
    [ "$status" -eq 0 ] || fail "gearmesh $help: status $status, err '$err'"
    case $out in "usage: gearmesh [--help | --version] [Qt options]"*) ;; *) fail "gearmesh $help: out '$out'" ;; esac
    [ -z "$err" ] || fail "gearmesh $help wrote to standard error: '$err'"
done

# Qt's options before ours are left alone.
run "$gearmesh" -platform offscreen --version
[ "$status" -eq 0 ] && [ "$out" = "gearmesh $version" ] || fail "gearmesh -platform offscreen --version: '$out'"

# A standard output that cannot be written is an error, not a silent success.
if [ -w /dev/full ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$gearmesh" --help >/dev/full 2>/dev/null
    [ $? -eq 1 ] || fail "gearmesh --help >/dev/full did not fail with status 1"
fi

# Without --help or --version gearmesh does start Qt, and fails without a display.
run "$gearmesh" 2>/dev/null # the shell's report of the abort
[ "$status" -ne 0 ] || fail "gearmesh without a display exited with status 0"

run "$report" --version
[ "$status" -eq 0 ] && [ "$out" = "gearmesh-report $version" ] && [ -z "$err" ] \
    || fail "gearmesh-report --version: status $status, out '$out', err '$err'"
run "$report" --help
case $out in *"gearmesh-report --help | --version"*) ;; *) fail "gearmesh-report --help lacks --version: '$out'" ;; esac

[ "$failures" -eq 0 ] && echo "command lines: all checks passed"
exit "$failures"
