#!/usr/bin/env bash
# korvelctl-set.sh BUILD_DIR [RUNS]
# Benchmark row: korvelctl set --from against simulated devices in a private network namespace
# (korvelctl only ever sends to its real destination), side by side in one run: one device, 50
# devices that apply the settings at once, 50 that show them only after one more reply with the
# old ones (korvel-sim --apply-late), and 50 of which 5 never take them (--ignore-commands).
# Each run sends other settings than the last, so every run is a real change. Prints one line
# per run and the medians. Needs root; exits 77 (skipped) otherwise.
set -uo pipefail
here=$(dirname "$0")
source "$here/../tests/e2e/netns.sh"

build_dir=$(realpath "${1:?usage: $0 BUILD_DIR [RUNS]}")
runs=${2:-5}
e2e_use_programs "$build_dir"

e2e_require_namespaces
e2e_create_network 4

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

# Each scenario's times are one string of words, split here.
one=$(e2e_median ${times[0]})
at_once=$(e2e_median ${times[1]})
late=$(e2e_median ${times[2]})
ignoring=$(e2e_median ${times[3]})
ratio=$(awk -v a="$at_once" -v b="$one" 'BEGIN {printf "%.2f", a / b}')
echo "korvelctl set --from, median of $runs runs: 1 device $one ms; 50 applying at once $at_once ms (${ratio}x of 1 device); 50 applying one reply late $late ms; 50 of which 5 never apply $ignoring ms, those 5 named, status 3"
