#!/usr/bin/env bash
# suggest.sh BUILD_DIR [RUNS]
# Benchmark row: korvelctl suggest for a device outside the workstation's network, on a link where the router
# holds the gateway and two hosts the next top addresses, in a private network namespace. Each run is the whole
# command with a search wait of 0.1 s: start-up, the search, the 16 probes sent at once, and the neighbour table
# read until the kernel has given the highest address nobody holds up (FAILED), which takes its whole ARP cycle
# on the link: mcast_solicit (+ app_solicit) requests retrans_time_ms apart, read here from the program's
# namespace (3 x 1000 ms by default). Prints one line per run, the median, and the median as a multiple of that
# cycle (goal: within 1.2x). Needs root; exits 77 (skipped) otherwise.
set -uo pipefail
here=$(dirname "$0")
source "$here/../tests/e2e/netns.sh"

build_dir=$(realpath "${1:?usage: $0 BUILD_DIR [RUNS]}")
runs=${2:-5}
e2e_use_programs "$build_dir"

e2e_require_namespaces
e2e_create_workstation_network
e2e_hold_top_addresses
e2e_start_device 3 "$simulator" --device "00A1B2,0,192.168.5.5,255.255.255.0,192.168.5.1,Bench device" \
    || e2e_fail "the simulator did not start"

neigh_setting() { ip netns exec "$E2E_PROGRAM_NS" cat "/proc/sys/net/ipv4/neigh/$E2E_LINK/$1"; }
cycle=$((($(neigh_setting mcast_solicit) + $(neigh_setting app_solicit)) * $(neigh_setting retrans_time_ms)))

times=()
for ((run = 1; run <= runs; run++)); do
    # The neighbour entries of the last run would answer for the held addresses at once.
    ip -n "$E2E_PROGRAM_NS" neigh flush dev "$E2E_LINK"
    started=$(date +%s%N)
    out=$(e2e_in_program "$korvelctl" suggest 00A1B2 --wait 0.1 --format json 2>"$E2E_WORK/err")
    status=$?
    took=$((($(date +%s%N) - started) / 1000000))
    [ "$status" -eq 0 ] || { cat "$E2E_WORK/err" >&2; e2e_fail "korvelctl suggest ended with status $status"; }
    [[ $out == *'"address": "10.77.0.251"'* ]] || e2e_fail "unexpected proposal: $out"
    echo "run $run: proposed 10.77.0.251 in $took ms (--wait 0.1)"
    times+=("$took")
done
median=$(e2e_median "${times[@]}")
echo "korvelctl suggest, whole command with --wait 0.1: median $median ms of $runs runs"
echo "the kernel's ARP cycle on $E2E_LINK: $cycle ms; the whole command's median is $(awk -v m="$median" -v c="$cycle" 'BEGIN {printf "%.2f", m / c}')x of it"
