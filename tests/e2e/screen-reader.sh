#!/usr/bin/env bash
# screen-reader.sh KORVEL_ADMIN KORVEL_SIM CLOSEWINDOW TST_ACCESSIBILITY
# What a screen reader hears of the window, over AT-SPI: the real program on Xvfb in a private test network with
# three simulated devices, in a session bus of its own with the accessibility bus, read by pyatspi (see
# screen-reader-walk.py). The in-process name-change test runs here too, where assistive technology is active.
# Exits 77 (skipped) where the network, the display or AT-SPI are missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/netns.sh"
source "$here/display.sh"

[ $# -ge 4 ] || e2e_fail "usage: $0 KORVEL_ADMIN KORVEL_SIM CLOSEWINDOW TST_ACCESSIBILITY"
program=$1 simulator=$2 closewindow=$3 inprocess=$4

e2e_require_namespaces
e2e_require_x_tools Xvfb xdotool dbus-run-session dbus-send
[ -x /usr/libexec/at-spi-bus-launcher ] || e2e_skip "the screen-reader test needs at-spi2-core"
# Debian's python3, whatever python3 comes first on the PATH.
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || e2e_skip "the screen-reader test needs python3-pyatspi"
e2e_create_network 3

e2e_start_sample_devices "$simulator" 200 || e2e_fail "the simulated devices did not start"
e2e_start_xvfb || e2e_fail "Xvfb did not start"

# In a session bus of its own, with the accessibility bus started first: Qt's bridge looks for it once, at start.
a11y() {
    e2e_x env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 dbus-run-session -- bash -c \
        'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null \
         && exec "$@"' a11y "$@"
}

a11y "$inprocess" verdicts_raiseNameChangesWhenTheyChange suggestNote_raisesANameChangeWhenItChanges >"$E2E_WORK/inprocess.log" 2>&1
status=$?
grep -E '^(PASS|FAIL|SKIP)' "$E2E_WORK/inprocess.log"
[ "$status" -eq 0 ] || { cat "$E2E_WORK/inprocess.log" >&2; e2e_fail "the in-process name-change test failed"; }
grep -q '^SKIP' "$E2E_WORK/inprocess.log" && e2e_fail "assistive technology was not active for the in-process test"

a11y /usr/bin/python3 "$here/screen-reader-walk.py" "$program" "$closewindow" "${E2E_DEVICE_IPV4[0]}" \
    || e2e_fail "the screen reader did not hear what the window shows"
echo "ok: the screen reader heard what the window shows"
