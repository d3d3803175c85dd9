# Sourced by the screenshot scripts: a private X server (Xvfb) of the size $screen (default
# 1024x768) with the openbox window manager, ready when this returns. Sets DISPLAY; `pids` holds
# what it started, which the EXIT trap ends (last first) with the temporary folder `work`.
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
}
work=$(mktemp -d)
trap 'cleanup; rm -rf "$work"' EXIT

# A display of our own: Xvfb writes the number it took to the pipe.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${screen:-1024x768}x24" -nolisten tcp 3>"$work/display" &
pids+=($!)
read -r number <"$work/display"
export DISPLAY=":$number"
export XDG_RUNTIME_DIR=$work
unset WAYLAND_DISPLAY

# The window manager, ready once it has run its start-up command.
openbox --sm-disable --startup "touch $work/openbox-ready" &
pids+=($!)
for _ in $(seq 200); do
    [[ -e $work/openbox-ready ]] && break
    sleep 0.05
done
[[ -e $work/openbox-ready ]] || { echo "openbox did not start" >&2; exit 1; }
