#!/usr/bin/env bash
# demo.sh KORVEL_ADMIN KORVEL_SIM CLOSEWINDOW [SCREENSHOT]
# Korvel Administrator against three simulated devices, without any Korvel
# hardware: the program and the devices run in a private test network of
# network namespaces, so nothing reaches your real network. Needs root.
# With a local X display in DISPLAY the window opens there until you close it;
# without one it runs under Xvfb and saves a screenshot of the window as
# SCREENSHOT (default korvel-demo.png in the current directory).
set -uo pipefail
here=$(dirname "$0")
source "$here/netns.sh"
source "$here/display.sh"

[ $# -eq 3 ] || [ $# -eq 4 ] || e2e_fail "usage: $0 KORVEL_ADMIN KORVEL_SIM CLOSEWINDOW [SCREENSHOT]"
program=$(realpath "$1") simulator=$(realpath "$2") closewindow=$(realpath "$3")
shot=$(realpath -m "${4:-korvel-demo.png}")

if [ "$(id -u)" -ne 0 ]; then
    echo "The demo needs root: it builds a private test network of network namespaces." >&2
    echo "Run it again with sudo." >&2
    exit 1
fi

local_display=
if [[ ${DISPLAY:-} =~ ^:([0-9]+)(\.[0-9]+)?$ ]] && [ -S "/tmp/.X11-unix/X${BASH_REMATCH[1]}" ]; then
    local_display=$DISPLAY
fi

if [ -z "$local_display" ]; then
    echo "No local X display in DISPLAY (${DISPLAY:-unset}): running the demo under Xvfb."
    "$here/real-program.sh" "$program" "$simulator" "$closewindow" "$shot"
    status=$?
    [ "$status" -eq 0 ] && echo "The window as it looked: $shot"
    exit "$status"
fi

e2e_require_namespaces
e2e_create_network 3
e2e_start_sample_devices "$simulator" 0 || e2e_fail "the simulated devices did not start"

E2E_DISPLAY=$local_display
if ! e2e_x xdpyinfo >/dev/null 2>&1; then
    echo "root cannot open the display $E2E_DISPLAY. Allow it, as the user who owns the display, with" >&2
    echo "    xhost +si:localuser:root" >&2
    echo "(or keep XAUTHORITY when you call sudo) and run the demo again." >&2
    exit 1
fi

cat <<EOF
Three simulated devices answer on a private test network (10.77.0.0/24, fd77::/64):
  Reception       ${E2E_DEVICE_IPV4[0]}  ${E2E_DEVICE_IPV6[0]}  web interface on IPv4 and IPv6
  Server room     ${E2E_DEVICE_IPV4[1]}  ${E2E_DEVICE_IPV6[1]}  web interface on IPv4 and IPv6, DHCP
  Warehouse gate  ${E2E_DEVICE_IPV4[2]}                 web interface on IPv4 only
Click a device to see its details; change its settings on "IP Configuration"
and Save: the device applies them, and the next Search shows them. The web
interfaces only accept connections, so a browser opened from a link gets no page.
Close the window to end the demo; the test network is removed then.
EOF

# Bounded like everything here: a demo left open ends after two hours.
e2e_start_program timeout 7200 "$program"

# What the devices apply, as it happens, for as long as the program runs.
tail --pid="$E2E_PROGRAM_PID" -q -n 0 -F "$E2E_WORK"/device-{1,2,3}.log 2>/dev/null \
    | grep --line-buffered '^applied ' | sed -u 's/^/device /' &

wait "$E2E_PROGRAM_PID"
status=$?
[ "$status" -eq 124 ] && echo "The demo ran for two hours and was ended."
[ "$status" -ne 0 ] && cat "$E2E_WORK/program.log" >&2
exit "$status"
