#!/usr/bin/env bash
# run-window-test.sh DEVICES|workstation|crowded TEST_PROGRAM [TEST_ARGUMENTS...]
# Builds a private test network with DEVICES device namespaces on one link, or
# the two-link workstation network of netns.sh (crowded: with other hosts on
# the top addresses of its first link), runs the test program inside
# the program's namespace and removes the network again.
# Exits 77 (skipped) where such networks cannot be built.
set -uo pipefail
source "$(dirname "$0")/netns.sh"

[ $# -ge 2 ] || e2e_fail "usage: $0 DEVICES|workstation|crowded TEST_PROGRAM [TEST_ARGUMENTS...]"
network=$1
shift

e2e_require_namespaces
if [ "$network" = workstation ] || [ "$network" = crowded ]; then
    e2e_create_workstation_network
    [ "$network" = crowded ] && e2e_hold_top_addresses
else
    e2e_create_network "$network"
fi

entries=()
for i in $(seq 0 $((${#E2E_DEVICE_NS[@]} - 1))); do
    entries+=("${E2E_DEVICE_NS[i]},${E2E_DEVICE_IPV4[i]},${E2E_DEVICE_IPV6[i]}")
done

# In the background so that a signal reaches the trap at once, not after the
# test; bounded by CTest's TIMEOUT. The trap removes the network however this ends.
e2e_in_program KORVEL_E2E_DEVICES="${entries[*]}" "$@" &
E2E_PIDS+=($!)
wait $!
