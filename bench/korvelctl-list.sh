#!/usr/bin/env bash
# korvelctl-list.sh BUILD_DIR [DEVICES] [RUNS]
# Benchmark row: korvelctl list against DEVICES simulated devices (default 1000)
# that all answer one search at once, in a private network namespace (korvelctl
# only ever sends to its real destination). Prints one line per run and the
# figure: devices listed of those that answered, and the run's wall time.
# Needs root; exits 77 (skipped) otherwise.
set -uo pipefail
here=$(dirname "$0")
source "$here/../tests/e2e/netns.sh"

build_dir=$(realpath "${1:?usage: $0 BUILD_DIR [DEVICES] [RUNS]}")
devices=${2:-1000}
runs=${3:-5}
e2e_use_programs "$build_dir"

e2e_require_namespaces
e2e_create_network 1

# One simulator plays every device: its answers leave as one burst.
arguments=()
for ((i = 0; i < devices; i++)); do
    arguments+=(--device "$(printf '%X' $((0x200000 + i))),0,10.77.$((1 + i / 250)).$((1 + i % 250)),255.255.0.0,10.77.0.1,Bench device $i")
done
e2e_start_device 1 "$simulator" "${arguments[@]}" || e2e_fail "the simulator did not start"

wait_s=2
listed_all=0
times=()
for ((run = 1; run <= runs; run++)); do
    started=$(date +%s%N)
    e2e_in_program "$korvelctl" list --format csv --wait "$wait_s" >"$E2E_WORK/list.csv" 2>"$E2E_WORK/list.err"
    status=$?
    took=$((($(date +%s%N) - started) / 1000000))
    listed=$(($(wc -l <"$E2E_WORK/list.csv") - 1))
    unique=$(tail -n +2 "$E2E_WORK/list.csv" | cut -d, -f2 | sort -u | wc -l)
    [ "$status" -eq 0 ] || { cat "$E2E_WORK/list.err" >&2; e2e_fail "korvelctl list ended with status $status"; }
    [ "$listed" -eq "$unique" ] || e2e_fail "a device was listed twice"
    echo "run $run: listed $listed of $devices in $took ms (--wait $wait_s)"
    [ "$listed" -eq "$devices" ] && listed_all=$((listed_all + 1))
    times+=("$took")
done

# The burst as the simulator sent it: first and last answer of the last search.
burst_ms=$(awk '/^rx .* 30203120$/ {start = $2; first = ""; last = ""} /^tx / {if (first == "") first = $2; last = $2}
    END {print last - first}' "$E2E_WORK/device-1.log")
# Where a reply can be lost: not sent by the simulator, or dropped by the kernel for want of room
# in korvelctl's receive queue (the counter of the program's namespace, over all runs).
unsent=$(grep -c 'failed' "$E2E_WORK/device-1.err")
rcvbuf_errors=$(ip netns exec "$E2E_PROGRAM_NS" awk '/^Udp:/ {if (!names) {for (i = 1; i <= NF; i++) column[$i] = i; names = 1} else print $column["RcvbufErrors"]}' /proc/net/snmp)
median=$(e2e_median "${times[@]}")
echo "korvelctl list, $devices devices answering at once (burst sent over $burst_ms ms): all $devices listed in $listed_all of $runs runs; median run time $median ms for --wait $wait_s; replies the simulator could not send: $unsent; dropped by the kernel's receive queue: $rcvbuf_errors"
