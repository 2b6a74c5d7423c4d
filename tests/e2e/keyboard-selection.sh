#!/usr/bin/env bash
# keyboard-selection.sh KORVEL_ADMIN KORVEL_SIM CLOSEWINDOW
# The real program under Xvfb in a private test network with three simulated
# devices, driven by the keyboard alone: Tab into the list and Home select the
# first device, Down moves to the second, and Save then configures the second
# device, the one moved to, and no other. Exits 77 (skipped) where the network or the X tools
# are missing.
set -uo pipefail
here=$(dirname "$0")
source "$here/netns.sh"
source "$here/display.sh"

[ $# -ge 3 ] || e2e_fail "usage: $0 KORVEL_ADMIN KORVEL_SIM CLOSEWINDOW"
program=$1 simulator=$2 closewindow=$3

e2e_require_namespaces
e2e_require_x_tools Xvfb xdotool
e2e_create_network 3

hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
log() { echo "$E2E_WORK/device-$1.log"; }
pass() { echo "ok: $*"; }
keys() { e2e_x xdotool key --delay 100 "$@"; }
box_closed() { ! e2e_x xdotool search --onlyvisible --name "^Korvel admin\$" >/dev/null 2>&1; }
heard() { grep -q "^rx [0-9]* $E2E_PROGRAM_IPV4:[0-9]* $(hex "$2")\$" "$(log "$1")"; }

e2e_start_sample_devices "$simulator" 200 || e2e_fail "the simulated devices did not start"
e2e_start_xvfb || e2e_fail "Xvfb did not start"
e2e_start_program "$program"
e2e_find_window || e2e_fail "the main window did not appear"
e2e_wait_for "the last device to answer" 10 grep -q '^tx ' "$(log 3)" || e2e_fail "the devices did not answer"
sleep 2 # one device per tick
pass "three devices answered the search"

# No window manager: give the window the keyboard directly. The Search button
# has the focus; Tab moves it to the device list, whose first device becomes
# current and so shown; Home keeps it there.
e2e_x xdotool windowfocus --sync "$E2E_WINDOW" || e2e_fail "cannot focus the window"
keys Tab Home
e2e_wait_for "the first device's IPv6 query" 10 heard 1 "00A1B2 6 IPv6" || e2e_fail "the list did not show the first device"
pass "Tab into the list and Home selected the first device"

keys Down
e2e_wait_for "the second device's IPv6 query" 10 heard 2 "00A1B3 6 IPv6" || e2e_fail "Down did not select the second device"
e2e_wait_for "the second device's web probe" 10 grep -q "^accept [0-9]* 00A1B3 " "$(log 2)" \
    || e2e_fail "the second device was not probed"
sleep 1
pass "Down selected the second device"

# The tab bar, the "IP Configuration" page, the checked radio button (the
# second device uses DHCP, so the edits take no input), Save.
keys Tab Right Tab Tab space
e2e_wait_for "the second device to apply the command" 10 grep -q "^applied 00A1B3 dhcp" "$(log 2)" \
    || { cat "$E2E_WORK/program.log" >&2; e2e_fail "Save did not configure the second device"; }
box=$(e2e_x timeout 10 xdotool search --sync --onlyvisible --name "^Korvel admin\$" 2>/dev/null | head -n 1)
[ -n "$box" ] || e2e_fail "no confirmation was shown"
e2e_x xdotool windowfocus --sync "$box"
keys Return
e2e_wait_for "the confirmation to close" 10 box_closed || e2e_fail "the confirmation did not close"
grep -q '^applied ' "$(log 1)" && e2e_fail "Save configured the first device too"
grep -q '^applied ' "$(log 3)" && e2e_fail "Save configured the third device too"
pass "Save configured the device moved to, and no other"

e2e_close_program "$closewindow"
pass "closing the window ended the program with status 0"
