#!/usr/bin/env bash
# korvelctl-set.sh BUILD_DIR [RUNS]
# Benchmark row: korvelctl set --from against simulated devices in a private network namespace
# (korvelctl only ever sends to its real destination), side by side in one run: one device, 50
# devices that apply the settings at once, 50 that show them only after one more reply with the
# old ones (korvel-sim --apply-late), and 50 of which 5 never take them (--ignore-commands).
# Then, once those simulators are stopped, 1,000 devices that apply at once, alone on the link:
# none may be lost, neither a row of the output nor a command the simulator's socket dropped.
# Each run sends other settings than the last, so every run is a real change. Prints one line
# per run and the medians. Needs root; exits 77 (skipped) otherwise.
set -uo pipefail
here=$(dirname "$0")
source "$here/../tests/e2e/netns.sh"

build_dir=$(realpath "${1:?usage: $0 BUILD_DIR [RUNS]}")
runs=${2:-5}
e2e_use_programs "$build_dir"

e2e_require_namespaces
e2e_create_network 5

scenarios=(single at-once late ignoring)
counts=(1 50 50 50)
# One simulator per scenario S, as device S + 1, playing its devices with IDs 3S0000 upwards.
for s in 0 1 2 3; do
    arguments=()
    for ((i = 0; i < counts[s]; i++)); do
        id=$(printf '3%X%04X' "$s" "$i")
        arguments+=(--device "$id,1,10.77.$((10 + s)).$((1 + i)),255.255.0.0,10.77.0.1,Bench $s $i")
        [ "$s" -eq 2 ] && arguments+=(--apply-late "$id")
        [ "$s" -eq 3 ] && [ "$i" -ge 45 ] && arguments+=(--ignore-commands "$id")
    done
    e2e_start_device $((s + 1)) "$simulator" "${arguments[@]}" || e2e_fail "simulator $((s + 1)) did not start"
done

# settings_file SCENARIO RUN: one row per device, an address that differs from the last run's.
settings_file() {
    local s=$1 run=$2 i file="$E2E_WORK/set-$1-$2.csv"
    printf 'ID,DHCP,address,mask,gateway\n' >"$file"
    for ((i = 0; i < counts[s]; i++)); do
        printf '%s,0,10.77.%d.%d,255.255.0.0,10.77.0.1\n' "$(printf '3%X%04X' "$s" "$i")" $((100 + 10 * s + run % 2)) $((1 + i)) >>"$file"
    done
    echo "$file"
}

declare -A times
for ((run = 1; run <= runs; run++)); do
    line="run $run:"
    for s in 0 1 2 3; do
        file=$(settings_file "$s" "$run")
        started=$(date +%s%N)
        e2e_in_program "$korvelctl" set --from "$file" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
        status=$?
        took=$((($(date +%s%N) - started) / 1000000))
        expected=0
        [ "$s" -eq 3 ] && expected=3
        [ "$status" -eq "$expected" ] || { cat "$E2E_WORK/out" "$E2E_WORK/err" >&2; e2e_fail "${scenarios[s]}: status $status, not $expected"; }
        if [ "$s" -eq 3 ]; then
            named=$(grep -c ': not confirmed: ' "$E2E_WORK/out")
            [ "$named" -eq 5 ] || e2e_fail "ignoring: $named devices named as not confirmed, not 5"
        fi
        times[$s]+="$took "
        line+=" ${scenarios[s]} $took ms (status $status);"
    done
    echo "$line"
done

# The fleet: one simulator as device 5 playing 1,000 devices that apply at once, IDs 340000 upwards,
# with the receive buffer a stock Debian system grants (212992 bytes, its net.core.rmem_max, whatever
# this machine's is). Every command is broadcast, so its socket hears every row of every pass, as a
# device does; the kernel counts what its full queue dropped.
fleet=1000
for pid in "${E2E_PIDS[@]}"; do
    kill -TERM "$pid" 2>/dev/null
done
wait "${E2E_PIDS[@]}" 2>/dev/null
E2E_PIDS=()
fleet_address() { printf '10.77.%d.%d' $(($1 + $2 / 250)) $((1 + $2 % 250)); }
fleet_id() { printf '34%04X' "$1"; }
arguments=(--receive-buffer 212992)
for ((i = 0; i < fleet; i++)); do
    arguments+=(--device "$(fleet_id "$i"),1,$(fleet_address 50 "$i"),255.255.0.0,10.77.0.1,Fleet $i")
done
e2e_start_device 5 "$simulator" "${arguments[@]}" || e2e_fail "simulator 5 did not start"
receive_errors() {
    ip netns exec "${E2E_DEVICE_NS[4]}" awk '/^Udp:/ {n++; if (n == 1) for (i = 1; i <= NF; i++) col[$i] = i; else print $col["RcvbufErrors"]}' /proc/net/snmp
}
fleet_applied() { grep -c '^applied ' "$E2E_WORK/device-5.log"; }
fleet_times=()
fleet_losses=()
for ((run = 1; run <= runs; run++)); do
    file="$E2E_WORK/fleet-$run.csv"
    printf 'ID,DHCP,address,mask,gateway\n' >"$file"
    for ((i = 0; i < fleet; i++)); do
        printf '%s,0,%s,255.255.0.0,10.77.0.1\n' "$(fleet_id "$i")" "$(fleet_address $((100 + 10 * (run % 2))) "$i")" >>"$file"
    done
    errors_before=$(receive_errors)
    applied_before=$(fleet_applied)
    started=$(date +%s%N)
    e2e_in_program "$korvelctl" set --from "$file" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
    status=$?
    took=$((($(date +%s%N) - started) / 1000000))
    dropped=$(($(receive_errors) - errors_before))
    applied=$(($(fleet_applied) - applied_before))
    summary=$(tail -1 "$E2E_WORK/out")
    echo "run $run: $fleet devices $took ms (status $status); $applied commands applied, $dropped dropped by the simulator's socket; $summary"
    # Figures are printed before a loss fails the bench, so a run that loses still shows how much.
    if [ "$status" -ne 0 ] || [ "$summary" != "$fleet devices: $fleet confirmed, 0 not confirmed, 0 not found, 0 not sent" ] \
        || [ "$dropped" -ne 0 ] || [ "$applied" -ne $((3 * fleet)) ]; then
        fleet_losses+=("run $run")
    fi
    fleet_times+=("$took")
done

# Each scenario's times are one string of words, split here.
one=$(e2e_median ${times[0]})
at_once=$(e2e_median ${times[1]})
late=$(e2e_median ${times[2]})
ignoring=$(e2e_median ${times[3]})
ratio=$(awk -v a="$at_once" -v b="$one" 'BEGIN {printf "%.2f", a / b}')
echo "korvelctl set --from, median of $runs runs: 1 device $one ms; 50 applying at once $at_once ms (${ratio}x of 1 device); 50 applying one reply late $late ms; 50 of which 5 never apply $ignoring ms, those 5 named, status 3"
many=$(e2e_median "${fleet_times[@]}")
echo "$fleet applying at once: $many ms ($(awk -v a="$many" -v b="$at_once" 'BEGIN {printf "%.2f", a / b}')x of 50 applying at once; goal at most 1.5x)"
[ ${#fleet_losses[@]} -eq 0 ] || e2e_fail "$fleet devices: rows or commands lost in ${fleet_losses[*]}"
