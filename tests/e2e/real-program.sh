#!/usr/bin/env bash
# real-program.sh KORVEL_ADMIN KORVEL_SIM CLOSEWINDOW [SCREENSHOT]
# The real program under Xvfb in a private test network with three simulated
# devices: it starts, broadcasts the search, lists the devices; a click on the
# first entry selects it; asked to close as a window manager would ask, it ends
# with status 0, and the next start opens the window where it was left, unless
# started with --reset-window. With SCREENSHOT, the window with the selected device is saved
# there as PNG. Exits 77 (skipped) where the network or the X tools are missing.
set -uo pipefail
here=$(dirname "$0")
source "$here/netns.sh"
source "$here/display.sh"

[ $# -ge 3 ] || e2e_fail "usage: $0 KORVEL_ADMIN KORVEL_SIM CLOSEWINDOW [SCREENSHOT]"
program=$1 simulator=$2 closewindow=$3 screenshot=${4:-}

e2e_require_namespaces
e2e_require_x_tools Xvfb xdotool import convert compare
e2e_create_network 3

hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
log() { echo "$E2E_WORK/device-$1.log"; }
pass() { echo "ok: $*"; }

# The answers come late enough to capture the window with an empty list first.
e2e_start_sample_devices "$simulator" 2500 || e2e_fail "the simulated devices did not start"
e2e_start_xvfb || e2e_fail "Xvfb did not start"
e2e_start_program "$program"
e2e_find_window || e2e_fail "the main window did not appear"
pass "the window \"$E2E_WINDOW_TITLE\" is shown"
# geometry: the main window's place and size, as "X Y WIDTH HEIGHT".
geometry() {
    # shellcheck disable=SC2034 # xdotool names them all, the window and the screen too
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(e2e_x xdotool getwindowgeometry --shell "$E2E_WINDOW")"
    echo "$X $Y $WIDTH $HEIGHT"
}
first_geometry=$(geometry)

request=$(hex "0 1 ")
for i in 1 2 3; do
    e2e_wait_for "device $i to hear the search" 10 grep -q "^rx [0-9]* $E2E_PROGRAM_IPV4:[0-9]* $request\$" "$(log "$i")" \
        || e2e_fail "device $i did not receive the search"
done
pass "every device received the broadcast search 30 20 31 20"

sleep 0.5 # the first paint
e2e_shot "$E2E_WORK/empty.png"
grep -q '^tx ' "$(log 1)" && e2e_fail "the devices answered before the empty list was captured"

# The first entry is where the window changes when it appears.
entry=
for ((tries = 0; tries < 50; tries++)); do
    e2e_shot "$E2E_WORK/listed.png"
    if ! compare -metric AE "$E2E_WORK/empty.png" "$E2E_WORK/listed.png" null: >/dev/null 2>&1; then
        # Below the bar with the Search button, whose status line changes too.
        entry=$(convert "$E2E_WORK/empty.png" "$E2E_WORK/listed.png" -compose difference -composite \
            -crop +0+48 -format '%@' info:)
        break
    fi
    sleep 0.2
done
[[ $entry =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || e2e_fail "no device appeared in the list"
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]} left=${BASH_REMATCH[3]} top=$((BASH_REMATCH[4] + 48))
pass "the first device is listed at ${width}x${height}+${left}+${top} in the window"

# Later entries may have appeared below it: aim at the top of the change, its picture.
eval "$(e2e_x xdotool getwindowgeometry --shell "$E2E_WINDOW")"
(( height > 32 )) && height=32
e2e_x xdotool mousemove --sync $((X + left + width / 2)) $((Y + top + height / 2)) click 1
query=$(hex "00A1B2 6 IPv6")
e2e_wait_for "the IPv6 query of the first device" 10 grep -q "^rx [0-9]* $E2E_PROGRAM_IPV4:[0-9]* $query\$" "$(log 1)" \
    || e2e_fail "clicking the first entry did not select the first device"
e2e_wait_for "the web probes of the first device" 10 grep -q "^accept [0-9]* 00A1B2 \[${E2E_DEVICE_IPV6[0]}\]:80 " "$(log 1)" \
    || e2e_fail "the first device's web interface was not probed over IPv6"
grep -q "^accept [0-9]* 00A1B2 ${E2E_DEVICE_IPV4[0]}:80 " "$(log 1)" \
    || e2e_fail "the first device's web interface was not probed over IPv4"
pass "clicking the first entry selected the first device: IPv6 query and both web probes"

if [ -n "$screenshot" ]; then
    # Wait for the whole device list and the details to be painted.
    e2e_wait_for "the last device to answer" 10 grep -q '^tx ' "$(log 3)"
    sleep 2
    e2e_shot "$screenshot" || e2e_fail "cannot save the screenshot"
    pass "screenshot saved as $screenshot"
fi

# Moved and resized, as the administrator may leave it; without a window manager xdotool does both itself.
e2e_x xdotool windowsize --sync "$E2E_WINDOW" 1150 700 windowmove --sync "$E2E_WINDOW" 40 30
left_geometry=$(geometry)
[ "$left_geometry" != "$first_geometry" ] || e2e_fail "the window could not be moved from $first_geometry"
e2e_close_program "$closewindow"
pass "closing the window ended the program with status 0"

settings="$E2E_WORK/config/Korvel/korvel-admin.conf"
grep -q '^geometry=@ByteArray(' "$settings" || e2e_fail "the window's place was not kept in $settings"
e2e_start_program "$program"
e2e_find_window || e2e_fail "the main window did not appear again"
sleep 0.5 # mapped where it is placed
[ "$(geometry)" = "$left_geometry" ] || e2e_fail "started again, the window is at $(geometry), not $left_geometry"
e2e_close_program "$closewindow"
pass "started again, the window opens where it was left: $left_geometry"

e2e_start_program "$program" --reset-window
e2e_find_window || e2e_fail "the main window did not appear with --reset-window"
sleep 0.5
[ "$(geometry)" = "$first_geometry" ] || e2e_fail "with --reset-window the window is at $(geometry), not $first_geometry"
e2e_close_program "$closewindow"
pass "with --reset-window it opens as at first: $first_geometry"
