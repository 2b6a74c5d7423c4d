#!/usr/bin/env bash
# Instructions to the first paint on an X display (valgrind's callgrind, all
# threads), korvel-admin's start-up path against the window's form with no
# handlers (korvel-form-floor), each under an Xvfb display of its own. No load
# of the machine moves these figures, as it moves the clock's.
#
# usage: bench/startup-instructions.sh BUILD_DIR
#   Runs only where loopback is the one interface (inside /work/shared/isolated,
#   unshare --net, or the namespace ./build.sh bench makes): the start-up path
#   sends its DiscoveryRequest to a port on 127.0.0.1 that a socket here holds.
set -euo pipefail

build_dir=$(realpath "${1:?usage: $0 BUILD_DIR}")
if ip -o link show | grep -qv ': lo:'; then
    echo "$0 runs only where loopback is the one interface (unshare --net)" >&2
    exit 2
fi
for tool in valgrind Xvfb python3; do
    command -v "$tool" >/dev/null || { echo "$0 needs $tool" >&2; exit 2; }
done
ip link set lo up 2>/dev/null || true

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The device's end: a socket that takes the DiscoveryRequest and answers nothing.
python3 -c 'import socket, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
time.sleep(3600)' >"$work/port" &
pids+=($!)

Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1000x24 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/display" ] && [ -s "$work/port" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -dc 0-9 <"$work/display")" QT_QPA_PLATFORM=xcb

# count NAME COMMAND...: prints NAME, the instructions before the first paint
# and those up to the read-back of its pixels from the display.
count() {
    local name=$1 part before=0 total=0 figure number=1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$work/$name.%p" \
        --dump-before='QWidgetRepaintManager::sync(QWidget*' --dump-before='QScreen::grabWindow*' \
        "$@" >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; return 1; }
    # One file a part, numbered from 1; each names the dump point that ended it.
    for part in "$work/$name".*.*; do
        part=${part%.*}
        break
    done
    while [ -f "$part.$number" ]; do
        figure=$(sed -n 's/^summary: //p' "$part.$number")
        [ "$number" -ne 1 ] || before=$figure
        total=$((total + figure))
        grep -q '^desc: Trigger: --dump-before=QScreen::grabWindow' "$part.$number" && break
        number=$((number + 1))
    done
    echo "$name $before $total"
}

floor=$(count form-floor "$build_dir/bench/korvel-form-floor")
admin=$(count korvel-admin "$build_dir/bench/korvel-startup-probe" "$(cat "$work/port")")
echo "$floor" "$admin" | awk '{
    printf "instructions before the first paint: korvel-admin %.1f M, form with no handlers %.1f M (%.3fx)\n",
        $5 / 1e6, $2 / 1e6, $5 / $2
    printf "instructions to the first paint on the display: korvel-admin %.1f M, form with no handlers %.1f M (%.3fx)\n",
        $6 / 1e6, $3 / 1e6, $6 / $3
}'
