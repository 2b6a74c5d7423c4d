#!/usr/bin/env bash
# korvelctl.sh CASE KORVELCTL KORVEL_SIM
# korvelctl with its real destination, the limited broadcast address, against
# simulated devices in a private test network. Cases:
#   list-50          50 devices on two links: each listed once, with its link, within the wait
#   set-misfit       a device outside the workstation's subnet, behind a router that drops
#                    what it cannot deliver: configured, confirmed (0)
#   set-ignoring     a device on the second link that ignores commands: not confirmed (3)
#   show             the details of one of three devices: settings, IPv6 address, both web verdicts
#   set-from-invalid a settings file with one invalid row: nothing sent (2); then a valid one (0)
#   into-reach       a device outside the workstation's network, other hosts on the top addresses:
#                    list says it cannot be reached, suggest passes over the held addresses and sends
#                    only its probes, set --into-reach brings it in, confirmed (0), and list says so
# Exits 77 (skipped) where such networks cannot be built.
set -uo pipefail
here=$(dirname "$0")
source "$here/netns.sh"

[ $# -eq 3 ] || e2e_fail "usage: $0 CASE KORVELCTL KORVEL_SIM"
case_name=$1 korvelctl=$2 simulator=$3

hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
log() { echo "$E2E_WORK/device-$1.log"; }
pass() { echo "ok: $*"; }

# run_korvelctl ARGUMENTS...: sets status, out (standard output) and took_ms.
run_korvelctl() {
    local started ended
    started=$(date +%s%N)
    e2e_in_program "$korvelctl" "$@" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
    status=$?
    ended=$(date +%s%N)
    took_ms=$(((ended - started) / 1000000))
    out=$(cat "$E2E_WORK/out")
    echo "korvelctl $* -> status $status in $took_ms ms"
    sed 's/^/  stdout: /' "$E2E_WORK/out" | head -60
    sed 's/^/  stderr: /' "$E2E_WORK/err"
}

# Nothing at all may have reached the device at INDEX.
received_nothing() { ! grep -q '^rx ' "$(log "$1")"; }

# ctl_create_two_link_network DEVICES: the workstation's two links, each on a
# bridge of its own, the default route on the first only (Linux would send the
# broadcast out of that one alone); odd devices on the first link, even ones
# on the second.
ctl_create_two_link_network() {
    local devices=$1 i
    e2e_name_network
    for i in $(seq 1 "$devices"); do
        if ((i % 2)); then
            e2e_name_device "10.77.0.$((10 + i))" "fd77::$((10 + i))"
        else
            e2e_name_device "10.78.0.$((10 + i))" "fd78::$((10 + i))"
        fi
    done
    e2e_begin_network
    e2e_join_program_to_two_links
    ip -n "$E2E_PROGRAM_NS" route add default via "$E2E_ROUTER_IPV4" dev "$E2E_LINK"
    for i in $(seq 1 "$devices"); do
        if ((i % 2)); then
            e2e_join "${E2E_DEVICE_NS[i - 1]}" "d$i" "${E2E_DEVICE_IPV4[i - 1]}" "${E2E_DEVICE_IPV6[i - 1]}"
        else
            e2e_add_namespace "${E2E_DEVICE_NS[i - 1]}"
            e2e_connect "${E2E_DEVICE_NS[i - 1]}" "d$i" "$E2E_LINK" br1 "${E2E_DEVICE_IPV4[i - 1]}" "${E2E_DEVICE_IPV6[i - 1]}"
        fi
    done
}

# The link device INDEX is on, as the program's namespace names it.
link_of() { if (($1 % 2)); then echo "$E2E_LINK"; else echo "$E2E_SECOND_LINK"; fi; }
gateway_of() { if (($1 % 2)); then echo "$E2E_PROGRAM_IPV4"; else echo "$E2E_SECOND_PROGRAM_IPV4"; fi; }

e2e_require_namespaces

case $case_name in
list-50)
    ctl_create_two_link_network 50
    for i in $(seq 1 50); do
        id=$(printf '00B%03d' "$i")
        arguments=(--device "$id,0,${E2E_DEVICE_IPV4[i - 1]},255.255.255.0,$(gateway_of "$i"),Device $i")
        # The first device answers a second time under another letter case of its ID: listed once.
        [ "$i" -eq 1 ] && arguments+=(--raw-reply "$(hex "00b001 1 10.77.0.99 255.255.255.0 10.77.0.1 Second reply")")
        e2e_start_device "$i" "$simulator" "${arguments[@]}" || e2e_fail "device $i did not start"
    done
    run_korvelctl list --format csv --wait 3
    [ "$status" -eq 0 ] || e2e_fail "list ended with status $status"
    [ "$took_ms" -lt 4500 ] || e2e_fail "list took $took_ms ms for a wait of 3 s"
    [ "$(head -1 "$E2E_WORK/out")" = $'serial,id,name,dhcp,address,mask,gateway,interface,reachable\r' ] \
        || e2e_fail "the header row is missing"
    rows=$(tail -n +2 "$E2E_WORK/out" | tr -d '\r')
    [ "$(echo "$rows" | wc -l)" -eq 50 ] || e2e_fail "$(echo "$rows" | wc -l) rows instead of 50"
    for i in $(seq 1 50); do
        id=$(printf '00B%03d' "$i")
        serial=$(printf '%X' $((0x$id + 0x1000000)))
        [ "$(echo "$rows" | grep -c "^$serial,$id,Device $i,0,${E2E_DEVICE_IPV4[i - 1]},255.255.255.0,$(gateway_of "$i"),$(link_of "$i"),1\$")" -eq 1 ] \
            || e2e_fail "device $id is not listed exactly once with its settings and interface"
    done
    pass "all 50 devices on two links listed once, with serial number, settings and link, in $took_ms ms"
    ;;

set-misfit)
    e2e_create_workstation_network
    # Device 3 holds a factory address outside the workstation's subnet: sent to that
    # address, a command goes to the router, which drops it; only the broadcast reaches it.
    e2e_start_device 3 "$simulator" --device "00A1B2,0,192.168.5.5,255.255.255.0,192.168.5.1,Fresh device" \
        || e2e_fail "the device did not start"
    run_korvelctl set 00a1b2 --static 10.77.0.050 255.255.255.0 10.77.0.1
    [ "$status" -eq 0 ] || e2e_fail "set ended with status $status, not 0"
    grep -q '^applied 00A1B2 static 10.77.0.50 255.255.255.0 10.77.0.1$' "$(log 3)" \
        || e2e_fail "the device did not apply the normalised settings"
    command=$(hex "00a1b2 5 0 10.77.0.50 255.255.255.0 10.77.0.1")00
    [ "$(grep -c "^rx [0-9]* $E2E_PROGRAM_IPV4:[0-9]* $command\$" "$(log 3)")" -eq 3 ] \
        || e2e_fail "the device did not receive the command exactly three times"
    [[ $out == "00a1b2: confirmed static 10.77.0.50 255.255.255.0 10.77.0.1" ]] || e2e_fail "unexpected output: $out"
    pass "a device at 192.168.5.5 took 10.77.0.50 by broadcast and confirmed it (status 0)"
    ;;

set-ignoring)
    e2e_create_workstation_network
    e2e_start_device 2 "$simulator" --device "00C0DE,0,10.78.0.12,255.255.255.0,10.78.0.1,Deaf device" \
        --ignore-commands 00C0DE || e2e_fail "the device did not start"
    run_korvelctl set 00C0DE --static 10.77.0.60 255.255.255.0 10.77.0.1
    [ "$status" -eq 3 ] || e2e_fail "set ended with status $status, not 3"
    grep -q '^applied' "$(log 2)" && e2e_fail "the device applied a command it should ignore"
    grep -q '^ignored 00C0DE' "$(log 2)" || e2e_fail "the command did not reach the device on the second link"
    [[ $out == "00C0DE: not confirmed: "*"still reports"*"10.78.0.12"* ]] || e2e_fail "unexpected output: $out"
    pass "a device that ignores the command is reported as not confirmed (status 3)"
    ;;

show)
    e2e_create_network 3
    e2e_start_sample_devices "$simulator" 0 || e2e_fail "the simulated devices did not start"
    run_korvelctl show 00a1b3
    [ "$status" -eq 0 ] || e2e_fail "show ended with status $status"
    expected="Serial number:    100A1B3
ID:               00A1B3
Device name:      Server room
DHCP enabled:     YES
IPv4 address:     ${E2E_DEVICE_IPV4[1]}
Subnet mask:      255.255.255.0
Default gateway:  $E2E_PROGRAM_IPV4
Interface:        $E2E_LINK
IPv6 address:     ${E2E_DEVICE_IPV6[1]}
IPv4 status:      Web access via IPv4 possible
IPv4 web link:    http://${E2E_DEVICE_IPV4[1]}
IPv6 status:      Web access via IPv6 possible
IPv6 web link:    http://[${E2E_DEVICE_IPV6[1]}]"
    [ "$out" = "$expected" ] || e2e_fail "unexpected details"
    grep -q "^accept [0-9]* 00A1B3 ${E2E_DEVICE_IPV4[1]}:80 " "$(log 2)" || e2e_fail "the IPv4 web interface was not probed"
    grep -q "^accept [0-9]* 00A1B3 \[${E2E_DEVICE_IPV6[1]}\]:80 " "$(log 2)" || e2e_fail "the IPv6 web interface was not probed"
    grep -q '^accept ' "$(log 1)" "$(log 3)" && e2e_fail "another device was probed"
    pass "show gave the second device's settings, its IPv6 address and both web verdicts with their links"

    run_korvelctl show 00FFFF --wait 0.5
    [ "$status" -eq 3 ] || e2e_fail "show of a device that does not answer ended with status $status, not 3"
    pass "show of an ID nobody answers to ends with status 3"
    ;;

set-from-invalid)
    e2e_create_network 2
    for i in 1 2; do
        e2e_start_device "$i" "$simulator" \
            --device "00D00$i,1,${E2E_DEVICE_IPV4[i - 1]},255.255.255.0,$E2E_PROGRAM_IPV4,Row device $i" \
            || e2e_fail "device $i did not start"
    done
    printf 'ID,DHCP,address,mask,gateway\r\n00D001,0,10.77.0.71,255.255.255.0,10.77.0.1\r\n00D002,0,10.77.0.72,255.255.255.1,10.77.0.1\r\n' \
        >"$E2E_WORK/invalid.csv"
    run_korvelctl set --from "$E2E_WORK/invalid.csv"
    [ "$status" -eq 2 ] || e2e_fail "set --from ended with status $status, not 2"
    grep -q 'line 3: the mask "255.255.255.1" is not a valid subnet mask' "$E2E_WORK/err" \
        || e2e_fail "the invalid row was not named"
    sleep 0.5
    received_nothing 1 && received_nothing 2 || e2e_fail "a device received something although a row was invalid"
    pass "a file with one invalid row sent nothing (status 2)"

    printf '00D001,0,10.77.0.71,255.255.255.0,10.77.0.1\n00D002,0,10.77.0.72,255.255.255.0,10.77.0.1\n' \
        >"$E2E_WORK/valid.csv"
    run_korvelctl set --from "$E2E_WORK/valid.csv"
    [ "$status" -eq 0 ] || e2e_fail "set --from a valid file ended with status $status, not 0"
    for i in 1 2; do
        grep -q "^applied 00D00$i static 10.77.0.7$i 255.255.255.0 10.77.0.1\$" "$(log "$i")" \
            || e2e_fail "device $i did not take its row"
    done
    [[ $out == *"[1/2] 00D001: confirmed"*"[2/2] 00D002: confirmed"*"2 devices: 2 confirmed, 0 not confirmed, 0 not sent" ]] \
        || e2e_fail "unexpected progress: $out"
    pass "the corrected file configured both devices in turn, with progress and summary (status 0)"
    ;;

into-reach)
    e2e_create_workstation_network
    e2e_hold_top_addresses
    e2e_start_device 3 "$simulator" --device "00A1B2,0,192.168.5.5,255.255.255.0,192.168.5.1,Fresh device" \
        --web 00A1B2=0.0.0.0 || e2e_fail "the device did not start"
    e2e_start_device 1 "$simulator" --device "00A1B1,0,10.77.0.11,255.255.255.0,10.77.0.254,Neighbour" \
        || e2e_fail "the neighbour did not start"
    run_korvelctl list --format json
    [ "$status" -eq 0 ] || e2e_fail "list ended with status $status"
    grep -q '"id": "00A1B2".*"reachable": false' "$E2E_WORK/out" || e2e_fail "the misfit device is not marked"
    grep -q '"id": "00A1B1".*"reachable": true' "$E2E_WORK/out" || e2e_fail "the neighbour is not reachable"

    run_korvelctl suggest 00a1b2 --format json
    [ "$status" -eq 0 ] || e2e_fail "suggest ended with status $status"
    [ "$out" = '{"id": "00A1B2", "dhcp": false, "address": "10.77.0.251", "mask": "255.255.255.0", "gateway": "10.77.0.254", "network": "10.77.0.0/24", "interface": "kvl0"}' ] \
        || e2e_fail "unexpected proposal: $out"
    grep -q '^applied' "$(log 3)" && e2e_fail "suggest changed the device"
    grep -q "^rx .* $(hex "00A1B2 5 0")" "$(log 3)" && e2e_fail "suggest sent a command"
    pass "suggest passed over the gateway and the two held addresses and proposed 10.77.0.251 in $took_ms ms"

    run_korvelctl set 00A1B2 --into-reach
    [ "$status" -eq 0 ] || e2e_fail "set --into-reach ended with status $status, not 0"
    grep -q '^applied 00A1B2 static 10.77.0.251 255.255.255.0 10.77.0.254$' "$(log 3)" \
        || e2e_fail "the device did not apply the proposal"
    [[ $out == *"00A1B2: confirmed static 10.77.0.251 255.255.255.0 10.77.0.254" ]] || e2e_fail "unexpected output: $out"
    pass "set --into-reach brought the device to 10.77.0.251, confirmed (status 0)"

    # The device now holds the address it applied, as a real one would: reachable, its web interface answers.
    ip -n "${E2E_DEVICE_NS[2]}" addr add 10.77.0.251/24 dev "$E2E_LINK"
    run_korvelctl show 00A1B2
    [[ $out == *"IPv4 status:      Web access via IPv4 possible"* ]] || e2e_fail "the web interface is not reached"
    run_korvelctl list --format csv
    echo "$out" | grep -q '^100A1B2,00A1B2,Fresh device,0,10.77.0.251,255.255.255.0,10.77.0.254,kvl0,1' \
        || e2e_fail "list does not say the device can be reached now"
    run_korvelctl set 00A1B2 --into-reach
    [ "$status" -eq 0 ] && grep -q "can be reached already" "$E2E_WORK/err" || e2e_fail "a reachable device was moved"
    pass "the device is reachable at its new address, and --into-reach leaves it alone"
    ;;

*)
    e2e_fail "unknown case $case_name"
    ;;
esac
