#!/usr/bin/env bash
# korvelctl.sh CASE KORVELCTL KORVEL_SIM
# korvelctl with its real destination, the limited broadcast address, against
# simulated devices in a private test network. Cases:
#   list-50          50 devices on two links: each listed once, with its link; an
#                    answer in other letter case named as the first one's twin
#   set-misfit       a device outside the workstation's subnet, behind a router that drops
#                    what it cannot deliver: configured, confirmed (0)
#   set-ignoring     a device on the second link that ignores commands: not confirmed (3)
#   show             the details of one of three devices: settings, IPv6 address, both web verdicts
#   show-other-host  a host answers every IPv6 query before the device: its address is not shown
#   show-link-local  a device whose only IPv6 address is link-local: probed on the link, linked with it
#   show-own-address devices that report the workstation's own IPv4, link-local and global IPv6
#                    addresses, on its link and on another (with --interface naming that one alone):
#                    neither verdict green, no link, the workstation's own web port untouched
#   set-from-invalid a settings file with one invalid row: nothing sent (2); then a valid one (0)
#   set-from-list    list --format csv, one row edited, back through set --from: every device
#                    applies its row and confirms it (0)
#   interface        --interface: the search goes out on the named link alone; an unknown name
#                    is refused (2) with the links that can reach devices, nothing sent
#   into-reach       a device outside the workstation's network, other hosts on the top addresses:
#                    list says it cannot be reached, suggest passes over the held addresses and sends
#                    only its probes, set --into-reach brings it in, confirmed (0), and list says so
#   set-twins        one ID on both links: only the listed device's link carries the commands (0);
#                    a twin on its own link, and one in other letter case: refused (2), forced (3)
#   set-case-twin    a twin whose ID differs in letter case only: refused (2), forced and named (3)
#   set-two-interfaces a device heard on both of the workstation's interfaces: one record,
#                    configured out of both and confirmed (0)
#   set-new-address  a device that answers from its new address after taking it: confirmed (0)
#   set-fleet        50 rows, 45 devices that answer and 5 IDs nobody answers to: the 45 confirmed,
#                    the 5 named and sent nothing (3)
#   write-failures   list --format csv of 100 devices into /dev/full, into a pipe whose reader has gone
#                    and onto a full 4 KiB tmpfs in a private mount namespace: status 1, the system's reason
#   set-interrupted  set --from 50 rows, stopped by SIGTERM, SIGINT and SIGHUP once the first command
#                    reached the devices: every row printed with its state, the summary, 143, 130, 129
#   set-spoofer      a device that ignores the command and answers late, beside a host that keeps quiet
#                    until the command and then answers with its settings: both named, not confirmed (3)
#   set-forged-source a host that answers with the new settings from the device's own address while the
#                    device answers with its old ones: what each said named, not confirmed (3)
#   set-value-twins  IDs that differ in leading zeros and letter case only: show finds the first by the
#                    other spelling and names the second as its twin; set is refused (2), nothing sent;
#                    forced, it is not confirmed (3)
#   set-from-value-rows a settings file with two rows of one ID's value: refused naming both lines (2),
#                    nothing sent
#   set-many-twins   71 devices answer to one ID's value: the refusal counts the 70 twins exactly (2)
#   set-fleet-passes set --from 600 rows, more than two bursts of a send pass, to a simulator with a stock
#                    receive buffer: the commands arrive as three passes of every row in row order, each
#                    applied three times, none dropped, all confirmed (0)
#   free-late-arp    a host that answers ARP for the top free address 1.5 s late: held, the next one
#                    proposed once the kernel gave it up, and set --into-reach sends that one (0)
#   free-repeated-arp a host that answers only the kernel's second ARP request: held, likewise
#   free-link-local  a link with only 169.254.0.0/16: 169.254.254.255 proposed, none of the last 256
#                    asked for, and set --into-reach sends it (0)
#   free-outside-gateway an on-link default gateway outside the link's network: no gateway proposed and
#                    why on both outputs, and set --into-reach accepts its own proposal (0)
#                    (the free-* cases take a fourth argument, the ARP responder)
#   list-burst       1,000 devices answering one request at once: each listed once (0); replies the
#                    receive buffer could not hold are said on standard error, and asked for again
#   list-repeating   a device that repeats its reply 2,000 times before 49 others answer: all 50 listed (0)
#   list-link-gone   the workstation's address is removed during the wait: what was heard is listed (0)
#                    and standard error names the link
#   set-twice        the same settings twice: confirmed, then unchanged and no command sent, also with
#                    --force (0); --resend sends them again (0)
#   set-dry-run      --dry-run searches and sends no IPv4 command: would send, unchanged (0), a device that
#                    does not answer (3), cut-off settings and a twin (2)
#   set-json         set --format json against a table of outcomes, dry run and real: would-change,
#                    confirmed, unchanged, other-settings, not-found (3); twins refused (2)
#   ansible          the collection korvel.admin with Debian's ansible-core (ansible-site.yml), on localhost
#                    with its own configuration: check mode sends no command and reports changed, a run
#                    changes, a second run reports ok, a device nobody has fails the task (skipped without it)
#   set-from-json    list --format json, edited, back through set --from - under a .csv name: taken (0);
#                    a JSON row with a /32 mask: refused naming its line (2), nothing sent; forced, sent (0)
#   set-from-fifo    a FIFO whose writer stays open, named and as standard input: refused after the
#                    file's wait, naming it, nothing sent (2)
#   suggest-in-reach a device the workstation reaches: suggest --format json prints an object that says
#                    so (0), sends no command; --interface lo is refused (2)
#   journal-undo     set, then undo: the journal (0600 in a 0700 folder) holds each change's two lines,
#                    history names both, and the device takes back what it reported before (0)
#   journal-undo-changed set, then someone else (another journal) changes the device: undo refused naming
#                    what it reports now (2), nothing sent; --force sends the earlier settings (0)
#   journal-two-runs two set --from runs at once write one journal: every line a whole change record,
#                    each change's two lines there, history lists them all confirmed (0)
#   gateway-metrics  default routes in the main table and another: suggest proposes the gateway of the one
#                    with the lowest metric (0)
#   link-without-ipv4 a connected link without an IPv4 address: named on standard error, beside a link that
#                    is searched and when none is left to search (1)
#   list-mac         chosen MAC addresses, one of a known maker, one locally administered, twins at one
#                    address with two: each named with its neighbour entry's MAC address and maker (0)
# Exits 77 (skipped) where such networks cannot be built.
set -uo pipefail
here=$(dirname "$0")
source "$here/netns.sh"

[ $# -eq 3 ] || [ $# -eq 4 ] || e2e_fail "usage: $0 CASE KORVELCTL KORVEL_SIM [ARP_RESPONDER]"
case_name=$1 korvelctl=$2 simulator=$3 arp_responder=${4:-}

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

# mac_of INDEX: the MAC address of the device at INDEX, as its namespace holds it.
mac_of() { ip -n "${E2E_DEVICE_NS[$1 - 1]}" -br link show dev "$E2E_LINK" | awk '{print $3}'; }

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

# commands_at INDEX: how many IPv4 commands the device at INDEX received.
commands_at() { grep -c "^rx [0-9]* [0-9.]*:[0-9]* [0-9a-f]*2035203[01]" "$(log "$1")"; }

# ctl_create_doubly_attached_network: the workstation on one segment through two interfaces,
# kvl0 (10.77.0.1) and kvl1 (10.77.0.2), as a laptop on cable and Wi-Fi of one LAN; device 1 at
# 10.77.0.11. Each interface answers ARP for its own address only, so each reply comes in where
# its request left.
ctl_create_doubly_attached_network() {
    e2e_name_network
    e2e_name_device 10.77.0.11 fd77::11
    e2e_begin_network
    e2e_add_namespace "$E2E_PROGRAM_NS"
    ip netns exec "$E2E_PROGRAM_NS" sysctl -qw net.ipv4.conf.all.arp_ignore=1 net.ipv4.conf.all.rp_filter=0 \
        net.ipv4.conf.default.rp_filter=0 || e2e_fail "cannot set the program's ARP rules"
    e2e_connect "$E2E_PROGRAM_NS" p0 "$E2E_LINK" br0 "$E2E_PROGRAM_IPV4" "$E2E_PROGRAM_IPV6"
    e2e_connect "$E2E_PROGRAM_NS" p1 "$E2E_SECOND_LINK" br0 10.77.0.2 fd77::2
    ip netns exec "$E2E_PROGRAM_NS" sysctl -qw "net.ipv4.conf.$E2E_SECOND_LINK.rp_filter=0" \
        "net.ipv4.conf.$E2E_LINK.rp_filter=0"
    ip -n "$E2E_PROGRAM_NS" route add default via "$E2E_ROUTER_IPV4" dev "$E2E_LINK"
    E2E_PROGRAM_LINKS="$E2E_LINK $E2E_SECOND_LINK"
    e2e_join "${E2E_DEVICE_NS[0]}" d1 "${E2E_DEVICE_IPV4[0]}" "${E2E_DEVICE_IPV6[0]}"
}

# The link device INDEX is on, as the program's namespace names it.
link_of() { if (($1 % 2)); then echo "$E2E_LINK"; else echo "$E2E_SECOND_LINK"; fi; }
gateway_of() { if (($1 % 2)); then echo "$E2E_PROGRAM_IPV4"; else echo "$E2E_SECOND_PROGRAM_IPV4"; fi; }

# ctl_start_two_link_devices COUNT ID_FORMAT NAME_SUFFIX [ARGUMENT...]: the two-link network with COUNT
# devices, device i answering as ID_FORMAT formats i, named "Device i" and NAME_SUFFIX, with its link's
# gateway; the ARGUMENTs go to device 1 alone.
ctl_start_two_link_devices() {
    local count=$1 id_format=$2 suffix=$3 i arguments
    shift 3
    ctl_create_two_link_network "$count"
    for i in $(seq 1 "$count"); do
        # shellcheck disable=SC2059 # the format is the caller's
        arguments=(--device "$(printf "$id_format" "$i"),0,${E2E_DEVICE_IPV4[i - 1]},255.255.255.0,$(gateway_of "$i"),Device $i$suffix")
        [ "$i" -eq 1 ] && arguments+=("$@")
        e2e_start_device "$i" "$simulator" "${arguments[@]}" || e2e_fail "device $i did not start"
    done
}

# free_start_responder DELAY_MS SKIP: a host on the first link (10.77.0.200) that answers ARP for
# 10.77.0.251 itself, DELAY_MS after each request and not the first SKIP. Its log is E2E_WORK/responder.log.
free_start_responder() {
    local namespace="$E2E_PREFIX-arp"
    [ -x "$arp_responder" ] || e2e_fail "the free-* cases need the ARP responder as their fourth argument"
    e2e_join "$namespace" h0 10.77.0.200 fd77::200
    ip netns exec "$namespace" "$arp_responder" "$E2E_LINK" 10.77.0.251 "$1" "$2" >"$E2E_WORK/responder.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_for "the ARP responder to listen" 10 grep -q '^ready' "$E2E_WORK/responder.log"
}

# free_expect_proposal ADDRESS MASK GATEWAY NETWORK: suggest for the misfit device 00A1B2 on kvl0 proposes these.
free_expect_proposal() {
    run_korvelctl suggest 00A1B2 --wait 0.5 --format json
    [ "$status" -eq 0 ] || e2e_fail "suggest ended with status $status"
    [ "$out" = "{\"id\": \"00A1B2\", \"dhcp\": false, \"address\": \"$1\", \"mask\": \"$2\", \"gateway\": \"$3\", \"network\": \"$4\", \"interface\": \"$E2E_LINK\"}" ] \
        || e2e_fail "unexpected proposal: $out"
}

# free_expect_sent INDEX ADDRESS MASK GATEWAY: set --into-reach sends the proposal to device INDEX, confirmed (0).
free_expect_sent() {
    run_korvelctl set 00A1B2 --into-reach --wait 0.5
    [ "$status" -eq 0 ] || e2e_fail "set --into-reach ended with status $status, not 0"
    grep -q "^applied 00A1B2 static $2 $3 $4\$" "$(log "$1")" || e2e_fail "the device did not apply $2 $3 $4"
    [[ $out == *"00A1B2: confirmed static $2 $3 $4" ]] || e2e_fail "unexpected output: $out"
}

e2e_require_namespaces

case $case_name in
list-50)
    # The first device answers a second time under another letter case of its ID: listed once, a twin.
    ctl_start_two_link_devices 50 '00B%03d' '' \
        --raw-reply "$(hex "00b001 1 10.77.0.99 255.255.255.0 10.77.0.1 Second reply")"
    run_korvelctl list --format csv --wait 3
    [ "$status" -eq 0 ] || e2e_fail "list ended with status $status"
    [ "$(head -1 "$E2E_WORK/out")" = $'serial,id,name,dhcp,address,mask,gateway,interface,reachable,twins,mac,vendor\r' ] \
        || e2e_fail "the header row is missing"
    rows=$(tail -n +2 "$E2E_WORK/out" | tr -d '\r')
    [ "$(echo "$rows" | wc -l)" -eq 50 ] || e2e_fail "$(echo "$rows" | wc -l) rows instead of 50"
    for i in $(seq 1 50); do
        id=$(printf '00B%03d' "$i")
        serial=$(printf '%X' $((0x$id + 0x1000000)))
        twins=
        mac=$(mac_of "$i")
        # From one source, the twin shares the device's neighbour entry.
        [ "$i" -eq 1 ] && twins="00b001@${E2E_DEVICE_IPV4[0]}%$(link_of 1)\\[$mac\\]"
        # veth addresses are locally administered: no maker.
        [ "$(echo "$rows" | grep -c "^$serial,$id,Device $i,0,${E2E_DEVICE_IPV4[i - 1]},255.255.255.0,$(gateway_of "$i"),$(link_of "$i"),1,$twins,$mac,\$")" -eq 1 ] \
            || e2e_fail "device $id is not listed exactly once with its settings, interface, twins and MAC address $mac"
    done
    pass "all 50 devices on two links listed once, with serial number, settings, link and MAC address, in $took_ms ms; the case twin named"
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
    # The command carries the ID as the device reported it, not as typed.
    command=$(hex "00A1B2 5 0 10.77.0.50 255.255.255.0 10.77.0.1")00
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
Twins:
MAC address:      $(mac_of 2)
Vendor:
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

show-other-host)
    e2e_create_network 2
    e2e_start_device 1 "$simulator" --device "00A1B2,0,${E2E_DEVICE_IPV4[0]},255.255.255.0,$E2E_PROGRAM_IPV4,Device" \
        --ipv6 "00A1B2=${E2E_DEVICE_IPV6[0]}" --ipv6-delay 00A1B2=100 --web "00A1B2=${E2E_DEVICE_IPV6[0]}" \
        || e2e_fail "the device did not start"
    e2e_start_device 2 "$simulator" --device "00C0C0,0,${E2E_DEVICE_IPV4[1]},255.255.255.0,$E2E_PROGRAM_IPV4,Other" \
        --ipv6-any "${E2E_DEVICE_IPV6[1]}" --web "00C0C0=${E2E_DEVICE_IPV6[1]}" || e2e_fail "the other host did not start"
    for format in text json; do
        run_korvelctl show 00A1B2 --format "$format"
        [ "$status" -eq 0 ] || e2e_fail "show ended with status $status"
        grep -q "^tx [0-9]* [^ ]* $(hex "00A1B2 6 ${E2E_DEVICE_IPV6[1]}")\$" "$(log 2)" \
            || e2e_fail "the other host did not answer the IPv6 query"
        [[ $out != *"${E2E_DEVICE_IPV6[1]}"* ]] || e2e_fail "show names the other host's address"
        if [ "$format" = text ]; then
            [[ $out == *"IPv6 address:     ${E2E_DEVICE_IPV6[0]}"$'\n'"IPv4 status:"* ]] || e2e_fail "unexpected details"
            [[ $out == *"IPv6 web link:    http://[${E2E_DEVICE_IPV6[0]}]" ]] || e2e_fail "unexpected IPv6 link"
        else
            [[ $out == *'"ipv6_addresses": ["'"${E2E_DEVICE_IPV6[0]}"'"]'* ]] || e2e_fail "unexpected IPv6 addresses"
            [[ $out == *'"ipv6_url": "http://['"${E2E_DEVICE_IPV6[0]}"']"'* ]] || e2e_fail "unexpected IPv6 link"
        fi
    done
    grep -q '^accept ' "$(log 2)" && e2e_fail "the other host's address was probed"
    pass "an IPv6 reply of another host is skipped: show names the device's own address and link, text and JSON"
    ;;

show-link-local)
    e2e_create_network 1
    # The device holds no IPv6 address but a link-local one, which it reports and listens on.
    ip -n "${E2E_DEVICE_NS[0]}" -6 addr del "${E2E_DEVICE_IPV6[0]}/64" dev "$E2E_LINK" || e2e_fail "cannot remove the address"
    ip -n "${E2E_DEVICE_NS[0]}" -6 addr add fe80::77:11/64 dev "$E2E_LINK" nodad || e2e_fail "cannot add fe80::77:11"
    # The workstation answers from its own link-local address, usable once duplicate address detection passed.
    e2e_wait_for "the workstation's link-local address" 10 \
        bash -c "ip -n $E2E_PROGRAM_NS -6 -o addr show dev $E2E_LINK scope link -tentative | grep -q fe80::" \
        || e2e_fail "the workstation has no link-local address"
    e2e_start_device 1 "$simulator" --device "00A1B2,0,${E2E_DEVICE_IPV4[0]},255.255.255.0,$E2E_PROGRAM_IPV4,Device" \
        --ipv6 00A1B2=fe80::77:11 --web "00A1B2=fe80::77:11%$E2E_LINK" || e2e_fail "the device did not start"
    link="http://[fe80::77:11%$E2E_LINK]/"
    run_korvelctl show 00A1B2
    [ "$status" -eq 0 ] || e2e_fail "show ended with status $status"
    [[ $out == *"IPv6 address:     fe80::77:11"$'\n'"IPv4 status:"* ]] || e2e_fail "unexpected IPv6 address"
    [[ $out == *"IPv6 status:      Web access via IPv6 possible"$'\n'"IPv6 web link:    $link" ]] \
        || e2e_fail "unexpected IPv6 verdict or link"
    grep -q "^accept [0-9]* 00A1B2 \[fe80::77:11%$E2E_LINK\]:80 " "$(log 1)" \
        || e2e_fail "the link-local web interface was not probed"
    run_korvelctl show 00A1B2 --format json
    [ "$status" -eq 0 ] || e2e_fail "show --format json ended with status $status"
    [[ $out == *'"ipv6_web": true, "ipv6_url": "'"$link"'"'* ]] || e2e_fail "unexpected JSON link"
    pass "a link-local-only device: green verdict, its link names the interface ($link), text and JSON"
    ;;

show-own-address)
    # The workstation on two links; device 1 on the first reports the first link's own addresses, and so
    # does device 2 on the second, asked about with that link alone.
    ctl_create_two_link_network 2
    e2e_wait_for "the workstation's link-local address" 10 \
        bash -c "ip -n $E2E_PROGRAM_NS -6 -o addr show dev $E2E_LINK scope link -tentative | grep -q fe80::" \
        || e2e_fail "the workstation has no link-local address"
    own_link_local=$(ip -n "$E2E_PROGRAM_NS" -6 -o addr show dev "$E2E_LINK" scope link | awk '{print $4; exit}')
    own_link_local=${own_link_local%/*}
    # A web interface on the workstation itself, on the addresses the devices report: what a probe of them
    # would reach. Its own requests socket is on loopback, where no search goes.
    ip netns exec "$E2E_PROGRAM_NS" "$simulator" --listen 127.0.0.1:0 \
        --device "0FF0FF,0,127.0.0.1,255.0.0.0,127.0.0.1,Workstation" --web "0FF0FF=$E2E_PROGRAM_IPV4" \
        --web "0FF0FF=$own_link_local%$E2E_LINK" --web "0FF0FF=$E2E_PROGRAM_IPV6" \
        >"$E2E_WORK/workstation.log" 2>"$E2E_WORK/workstation.err" &
    E2E_PIDS+=($!)
    e2e_wait_for "the workstation's web port" 10 grep -q '^ready ' "$E2E_WORK/workstation.log" \
        || { cat "$E2E_WORK/workstation.err" >&2; e2e_fail "the workstation's web port did not open"; }
    for i in 1 2; do
        e2e_start_device "$i" "$simulator" \
            --device "00A1B$i,0,$E2E_PROGRAM_IPV4,255.255.255.0,$E2E_PROGRAM_IPV4,Mirror $i" \
            --ipv6 "00A1B$i=$own_link_local,$E2E_PROGRAM_IPV6" || e2e_fail "device $i did not start"
    done
    expected="IPv6 address:     $own_link_local
IPv6 address:     $E2E_PROGRAM_IPV6
IPv4 status:      Web access via IPv4 not tested: the device reports this workstation's own address
IPv4 web link:
IPv6 status:      Web access via IPv6 not tested: the device reports this workstation's own address
IPv6 web link:"
    run_korvelctl show 00A1B1
    [ "$status" -eq 0 ] || e2e_fail "show ended with status $status"
    [[ $out == *"IPv4 address:     $E2E_PROGRAM_IPV4"$'\n'*"$expected" ]] || e2e_fail "unexpected details"
    run_korvelctl show 00A1B1 --format json
    [ "$status" -eq 0 ] || e2e_fail "show --format json ended with status $status"
    [[ $out == *'"ipv4_web": false, "ipv4_url": "", "ipv6_web": false, "ipv6_url": ""'* ]] \
        || e2e_fail "unexpected JSON verdicts"
    run_korvelctl show 00A1B2 --interface "$E2E_SECOND_LINK"
    [ "$status" -eq 0 ] || e2e_fail "show --interface ended with status $status"
    [[ $out == *"Interface:        $E2E_SECOND_LINK"$'\n'*"$expected" ]] \
        || e2e_fail "unexpected details with the other link left out"
    grep -q '^accept ' "$E2E_WORK/workstation.log" && e2e_fail "the workstation's own web port was probed"
    # The port does answer: a connection to each of those addresses reaches it.
    for address in "$E2E_PROGRAM_IPV4" "$own_link_local%$E2E_LINK" "$E2E_PROGRAM_IPV6"; do
        ip netns exec "$E2E_PROGRAM_NS" bash -c "exec 3<>/dev/tcp/$address/80" \
            || e2e_fail "the workstation's web port does not accept on $address"
    done
    e2e_wait_for "the workstation's web port to log the connections" 5 \
        bash -c "[ \$(grep -c '^accept ' '$E2E_WORK/workstation.log') -eq 3 ]" \
        || e2e_fail "the workstation's web port did not log the three test connections"
    pass "devices reporting the workstation's own addresses ($E2E_PROGRAM_IPV4, $own_link_local, $E2E_PROGRAM_IPV6), also with its link left out: no probe, no link"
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
    [[ $out == *"[1/2] 00D001: confirmed"*"[2/2] 00D002: confirmed"*"2 devices: 2 confirmed, 0 not confirmed, 0 not found, 0 not sent" ]] \
        || e2e_fail "unexpected progress: $out"
    pass "the corrected file configured both devices in one pass, with progress and summary (status 0)"
    ;;

set-twins)
    e2e_create_workstation_network
    # Device 1 (first link) answers first and is listed; device 2 (second link) has its ID too.
    e2e_start_device 1 "$simulator" --device "0D0D0D,0,10.77.0.11,255.255.255.0,10.77.0.1,Listed" \
        || e2e_fail "device 1 did not start"
    e2e_start_device 2 "$simulator" --device "0D0D0D,0,10.78.0.12,255.255.255.0,10.78.0.1,Other link" \
        --reply-delay 300 || e2e_fail "device 2 did not start"
    run_korvelctl set 0D0D0D --static 10.77.0.40 255.255.255.0 10.77.0.1
    [ "$status" -eq 0 ] || e2e_fail "set ended with status $status, not 0"
    [ "$(commands_at 1)" -eq 3 ] || e2e_fail "the listed device did not receive the command three times"
    [ "$(commands_at 2)" -eq 0 ] || e2e_fail "the commands reached the second link, where only the other device is"
    grep -q '^applied' "$(log 2)" && e2e_fail "the device on the other link applied the settings"
    pass "one ID on two links: the commands left through the listed device's link only (status 0)"

    run_korvelctl list --format json --wait 1
    [ "$status" -eq 0 ] || e2e_fail "list ended with status $status"
    grep -qF '"id": "0D0D0D", "name": "Listed",' "$E2E_WORK/out" || e2e_fail "the device on the first link is not listed"
    grep -qF '"twins": [{"id": "0D0D0D", "address": "10.78.0.12", "interface": "'"$E2E_SECOND_LINK"'", "mac": "'"$(mac_of 2)"'"}], "mac": "'"$(mac_of 1)"'", "vendor": ""}' \
        "$E2E_WORK/out" || e2e_fail "list does not name the device on the other link as a twin"
    pass "list names the device with the same ID on the other link as a twin, with its address and link"

    # A twin on the listed device's own link: asked about, and sent only with --force.
    e2e_start_device 4 "$simulator" --device "0D0D0D,0,10.77.0.50,255.255.255.0,10.77.0.1,Twin" --reply-delay 30 \
        || e2e_fail "device 4 did not start"
    run_korvelctl set 0D0D0D --static 10.77.0.41 255.255.255.0 10.77.0.1
    [ "$status" -eq 2 ] || e2e_fail "set with a twin on the link ended with status $status, not 2"
    [ -z "$out" ] || e2e_fail "set with a twin printed: $out"
    grep -qF "korvelctl: Another device answers to ID 0D0D0D, at 10.77.0.50 on kvl0 (MAC address $(mac_of 4)). The new settings would reach both." \
        "$E2E_WORK/err" || e2e_fail "the twin was not named"
    [ "$(commands_at 1)" -eq 3 ] && [ "$(commands_at 4)" -eq 0 ] || e2e_fail "a command was sent although refused"
    run_korvelctl set 0D0D0D --static 10.77.0.41 255.255.255.0 10.77.0.1 --force
    [ "$status" -eq 3 ] || e2e_fail "forced set with a twin ended with status $status, not 3"
    # Both senders named by the addresses their answers came from, in the order they arrived.
    # The twin by the MAC address the search found for it.
    [[ $out == "0D0D0D: not confirmed: Two devices answer to ID 0D0D0D: at 10.77.0.11 and 10.77.0.50 (MAC address $(mac_of 4)). Check which one took the new settings."
        || $out == "0D0D0D: not confirmed: Two devices answer to ID 0D0D0D: at 10.77.0.50 (MAC address $(mac_of 4)) and 10.77.0.11. Check which one took the new settings." ]] \
        || e2e_fail "unexpected output: $out"
    grep -q '^applied 0D0D0D static 10.77.0.41 ' "$(log 4)" || e2e_fail "the forced settings did not reach the twin"
    pass "a twin on the link: refused (2), then forced, both answered and were named (3)"
    ;;

set-case-twin)
    e2e_create_workstation_network
    e2e_start_device 1 "$simulator" --device "0D0D0D,0,10.77.0.11,255.255.255.0,10.77.0.1,Upper" \
        || e2e_fail "device 1 did not start"
    e2e_start_device 4 "$simulator" --device "0d0d0d,0,10.77.0.50,255.255.255.0,10.77.0.1,Lower" \
        --ignore-commands 0d0d0d --reply-delay 20 || e2e_fail "device 4 did not start"
    run_korvelctl set 0D0D0D --dhcp
    [ "$status" -eq 2 ] || e2e_fail "set with a case twin ended with status $status, not 2"
    grep -qF "Another device answers to ID 0D0D0D, at 10.77.0.50 on kvl0 (as 0d0d0d, MAC address $(mac_of 4))." "$E2E_WORK/err" \
        || e2e_fail "the case twin was not named"
    run_korvelctl set 0D0D0D --dhcp --force
    [ "$status" -eq 3 ] || e2e_fail "forced set with a case twin ended with status $status, not 3"
    [ "$out" = "0D0D0D: not confirmed: Two devices answer to ID 0D0D0D: at 10.77.0.11 and 10.77.0.50 (as 0d0d0d, MAC address $(mac_of 4)). Check which one took the new settings." ] \
        || e2e_fail "unexpected output: $out"
    pass "a twin in other letter case: refused (2), then forced and named beside the device (3)"
    ;;

set-two-interfaces)
    ctl_create_doubly_attached_network
    e2e_start_device 1 "$simulator" --device "00E001,0,10.77.0.11,255.255.255.0,10.77.0.254,Both links" \
        || e2e_fail "the device did not start"
    run_korvelctl list --format csv --wait 1
    [ "$(tail -n +2 "$E2E_WORK/out" | grep -c ',00E001,')" -eq 1 ] || e2e_fail "the device is not listed exactly once"
    [ "$(grep -c '^rx .* 30203120$' "$(log 1)")" -eq 2 ] || e2e_fail "the search did not reach the device twice"
    run_korvelctl set 00E001 --static 10.77.0.42 255.255.255.0 10.77.0.254
    [ "$status" -eq 0 ] || e2e_fail "set ended with status $status, not 0"
    [ "$out" = "00E001: confirmed static 10.77.0.42 255.255.255.0 10.77.0.254" ] || e2e_fail "unexpected output: $out"
    # Three sends, each out of both interfaces the device answered on.
    [ "$(commands_at 1)" -eq 6 ] || e2e_fail "the device received $(commands_at 1) commands, not 3 per interface"
    grep -q "^rx [0-9]* $E2E_PROGRAM_IPV4:[0-9]* [0-9a-f]*2035203" "$(log 1)" \
        && grep -q '^rx [0-9]* 10.77.0.2:[0-9]* [0-9a-f]*2035203' "$(log 1)" || e2e_fail "the commands did not leave through both interfaces"
    pass "a device heard on both interfaces is one record, configured out of both and confirmed (0)"
    ;;

set-new-address)
    e2e_create_network 1
    # The device's new address is ready on its interface; its answers leave from the address it holds.
    ip -n "${E2E_DEVICE_NS[0]}" addr add 10.77.0.43/24 dev "$E2E_LINK"
    e2e_start_device 1 "$simulator" --device "00E002,0,${E2E_DEVICE_IPV4[0]},255.255.255.0,10.77.0.1,Mover" \
        --answer-from-address 00E002 --apply-late 00E002 || e2e_fail "the device did not start"
    run_korvelctl set 00E002 --static 10.77.0.43 255.255.255.0 10.77.0.1
    [ "$status" -eq 0 ] || e2e_fail "set ended with status $status, not 0"
    [ "$out" = "00E002: confirmed static 10.77.0.43 255.255.255.0 10.77.0.1" ] || e2e_fail "unexpected output: $out"
    grep -q '^applied 00E002 static 10.77.0.43 ' "$(log 1)" || e2e_fail "the device did not take the settings"
    pass "a device that answered from its old address, then from its new one, is one device: confirmed (0)"
    ;;

set-fleet)
    e2e_create_network 1
    # One simulator plays the 45 devices that answer; rows 46 to 50 name IDs nobody has.
    arguments=()
    printf 'ID,DHCP,address,mask,gateway\n' >"$E2E_WORK/fleet.csv"
    for i in $(seq 1 50); do
        id=$(printf '00F%03d' "$i")
        [ "$i" -le 45 ] && arguments+=(--device "$id,1,10.77.1.$i,255.255.0.0,10.77.0.1,Fleet $i")
        # Written without the leading zeros, as a spreadsheet keeps them.
        printf '%s,0,10.77.2.%d,255.255.0.0,10.77.0.1\n' "$(printf 'F%03d' "$i")" "$i" >>"$E2E_WORK/fleet.csv"
    done
    e2e_start_device 1 "$simulator" "${arguments[@]}" || e2e_fail "the simulator did not start"
    run_korvelctl set --from "$E2E_WORK/fleet.csv" --wait 1
    [ "$status" -eq 3 ] || e2e_fail "set --from ended with status $status, not 3"
    for i in $(seq 1 50); do
        expected="[$i/50] $(printf 'F%03d' "$i"): confirmed static 10.77.2.$i 255.255.0.0 10.77.0.1"
        [ "$i" -gt 45 ] && expected="[$i/50] $(printf 'F%03d' "$i"): not found: no device with this ID answered within 1 s"
        [ "$(sed -n "${i}p" "$E2E_WORK/out")" = "$expected" ] || e2e_fail "line $i is not: $expected"
    done
    [ "$(sed -n 51p "$E2E_WORK/out")" = "50 devices: 45 confirmed, 0 not confirmed, 5 not found, 0 not sent" ] \
        || e2e_fail "unexpected summary"
    [ "$(grep -c '^applied 00F0[0-9][0-9] static 10.77.2.' "$(log 1)")" -eq $((45 * 3)) ] \
        || e2e_fail "not every device applied its row three times"
    for i in $(seq 46 50); do
        grep -q "^rx .* $(hex "$(printf 'F%03d' "$i")")" "$(log 1)" && e2e_fail "something was sent to row $i"
    done
    pass "a fleet of 50 rows in one pass: 45 confirmed, the 5 nobody answered for named and sent nothing (3)"
    ;;

set-from-list)
    ctl_start_two_link_devices 4 '00B%03d' ', "quoted"'
    run_korvelctl list --format csv --sort id
    [ "$status" -eq 0 ] || e2e_fail "list ended with status $status"
    cp "$E2E_WORK/out" "$E2E_WORK/list.csv"
    [ "$(grep -c $'\r$' "$E2E_WORK/list.csv")" -eq 5 ] || e2e_fail "the list is not a header and four rows"
    # Device 3 moves to another address, device 4 to DHCP; the rest of the file stays as list wrote it.
    sed -e 's/^\(100B003,00B003,.*,0,\)10\.77\.0\.13,/\110.77.0.43,/' \
        -e 's/^\(100B004,00B004,"Device 4, ""quoted""",\)0,/\11,/' "$E2E_WORK/list.csv" >"$E2E_WORK/edited.csv"
    [ "$(diff "$E2E_WORK/list.csv" "$E2E_WORK/edited.csv" | grep -c '^>')" -eq 2 ] \
        || e2e_fail "the two rows were not edited"
    # --resend: the unedited rows go out too, as they stand.
    run_korvelctl set --from "$E2E_WORK/edited.csv" --resend
    [ "$status" -eq 0 ] || e2e_fail "set --from the edited list ended with status $status, not 0"
    grep -q "^applied 00B001 static 10.77.0.11 255.255.255.0 $E2E_PROGRAM_IPV4\$" "$(log 1)" \
        || e2e_fail "device 1 did not apply its row as listed"
    grep -q "^applied 00B002 static 10.78.0.12 255.255.255.0 $E2E_SECOND_PROGRAM_IPV4\$" "$(log 2)" \
        || e2e_fail "device 2 did not apply its row as listed"
    grep -q "^applied 00B003 static 10.77.0.43 255.255.255.0 $E2E_PROGRAM_IPV4\$" "$(log 3)" \
        || e2e_fail "device 3 did not take its edited address"
    grep -q '^applied 00B004 dhcp$' "$(log 4)" || e2e_fail "device 4 did not take DHCP"
    [[ $out == "[1/4] 00B001: confirmed"*"[3/4] 00B003: confirmed static 10.77.0.43 "*"[4/4] 00B004: confirmed DHCP"*"4 devices: 4 confirmed, 0 not confirmed, 0 not found, 0 not sent" ]] \
        || e2e_fail "unexpected progress: $out"
    pass "the list's CSV, two rows edited, went back through set --from: all four devices confirmed (status 0)"
    ;;

interface)
    ctl_start_two_link_devices 4 '00E%03d' ''
    run_korvelctl list --interface kvl-none --wait 0.5
    [ "$status" -eq 2 ] || e2e_fail "an unknown interface ended with status $status, not 2"
    grep -q "^korvelctl: --interface kvl-none: not an interface that can reach devices .*; those that can: \($E2E_LINK, $E2E_SECOND_LINK\|$E2E_SECOND_LINK, $E2E_LINK\)\$" \
        "$E2E_WORK/err" || e2e_fail "the refusal does not list the two links"
    sleep 0.5
    for i in 1 2 3 4; do received_nothing "$i" || e2e_fail "device $i received something"; done
    pass "an unknown interface was refused (status 2) with both links named, nothing sent"

    run_korvelctl list --interface "$E2E_SECOND_LINK" --format csv --sort id --wait 1
    [ "$status" -eq 0 ] || e2e_fail "list on the second link ended with status $status"
    [ "$(tail -n +2 "$E2E_WORK/out" | tr -d '\r' | cut -d, -f2,8 | paste -sd ' ')" = "00E002,$E2E_SECOND_LINK 00E004,$E2E_SECOND_LINK" ] \
        || e2e_fail "not the devices of the second link alone"
    received_nothing 1 && received_nothing 3 || e2e_fail "the search reached the first link"
    pass "list --interface $E2E_SECOND_LINK reached and listed the devices of that link alone"

    run_korvelctl set 00E001 --static 10.77.0.51 255.255.255.0 10.77.0.1 --interface "$E2E_LINK"
    [ "$status" -eq 0 ] || e2e_fail "set on the first link ended with status $status, not 0"
    grep -q '^applied 00E001 static 10.77.0.51 255.255.255.0 10.77.0.1$' "$(log 1)" || e2e_fail "device 1 did not apply"
    [ "$(grep -c '^rx ' "$(log 2)")" -eq 1 ] && [ "$(grep -c '^rx ' "$(log 4)")" -eq 1 ] \
        || e2e_fail "set reached the second link"
    pass "set --interface $E2E_LINK sent on that link alone and was confirmed"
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

    run_korvelctl set 00A1B2 --into-reach --dry-run --format json
    [ "$status" -eq 0 ] || e2e_fail "set --into-reach --dry-run ended with status $status, not 0"
    [[ $out == *'"after": {"dhcp": false, "address": "10.77.0.251", "mask": "255.255.255.0", "gateway": "10.77.0.254"}, "outcome": "would-change", "changed": true}'* ]] \
        || e2e_fail "unexpected result: $out"
    grep -q '^00A1B2: proposing static 10.77.0.251 ' "$E2E_WORK/err" && grep -q '^00A1B2: would send static 10.77.0.251 ' "$E2E_WORK/err" \
        || e2e_fail "the proposal and what would be sent are not on standard error"
    grep -q "^rx .* $(hex "00A1B2 5 0")" "$(log 3)" && e2e_fail "the dry run sent a command"
    pass "set --into-reach --dry-run --format json: the proposal would be sent, nothing was"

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

write-failures)
    e2e_create_network 1
    # Rows of about 70 bytes: the list is longer than the tmpfs holds.
    arguments=()
    for i in $(seq 1 100); do
        arguments+=(--device "$(printf '00C%03d' "$i"),0,10.77.3.$i,255.255.0.0,10.77.0.1,Device number $i of the fleet")
    done
    e2e_start_device 1 "$simulator" "${arguments[@]}" || e2e_fail "the simulator did not start"
    expect_write_failure() {
        local reason=$1 written=$2
        echo "  $written"
        sed 's/^/  stderr: /' "$E2E_WORK/err"
        [ "$status" -eq 1 ] || e2e_fail "a list that could not be written ended with status $status, not 1"
        grep -qxF "korvelctl: the output could not be written: $reason" "$E2E_WORK/err" \
            || e2e_fail "the reason \"$reason\" is not on standard error"
    }

    e2e_in_program "$korvelctl" list --format csv --wait 1 >/dev/full 2>"$E2E_WORK/err"
    status=$?
    expect_write_failure "No space left on device" "/dev/full: status $status"
    pass "list into /dev/full: status 1, No space left on device"

    # Opened for reading and writing first, so that opening the writer does not wait; the reader is
    # gone before korvelctl starts.
    mkfifo "$E2E_WORK/pipe" || e2e_fail "cannot make a FIFO"
    # shellcheck disable=SC2094 # both ends of the FIFO, on purpose
    exec {reader}<>"$E2E_WORK/pipe" {writer}>"$E2E_WORK/pipe"
    exec {reader}<&-
    e2e_in_program "$korvelctl" list --format csv --wait 1 1>&"$writer" 2>"$E2E_WORK/err"
    status=$?
    exec {writer}>&-
    expect_write_failure "Broken pipe" "closed pipe: status $status"
    pass "list into a pipe whose reader has gone: status 1, Broken pipe, not a silent SIGPIPE"

    mkdir "$E2E_WORK/tiny"
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare --mount --propagation private bash -c '
        mount -t tmpfs -o size=4k,nr_inodes=16 korvel-e2e "$1" || exit 90
        shift
        "$@" >"$0/list.csv"
        status=$?
        echo "$(wc -c <"$0/list.csv") bytes written"
        exit "$status"' "$E2E_WORK/tiny" "$E2E_WORK/tiny" ip netns exec "$E2E_PROGRAM_NS" \
        "$korvelctl" list --format csv --wait 1 2>"$E2E_WORK/err" >"$E2E_WORK/tiny.out"
    status=$?
    [ "$status" -ne 90 ] || e2e_skip "cannot mount a tmpfs in a private mount namespace here"
    [ "$(wc -l <"$E2E_WORK/tiny.out")" -eq 1 ] || e2e_fail "the tmpfs was not mounted inside: $(cat "$E2E_WORK/tiny.out")"
    expect_write_failure "No space left on device" "full tmpfs: status $status, $(cat "$E2E_WORK/tiny.out")"
    [ -z "$(ls -A "$E2E_WORK/tiny")" ] || e2e_fail "the tmpfs outlived its mount namespace"
    pass "list onto a full 4 KiB tmpfs in a private mount namespace: status 1, No space left on device"
    ;;

set-interrupted)
    e2e_create_network 1
    # 40 devices take their rows; 10 ignore them, so the confirmation waits its whole 2 s for them.
    arguments=()
    printf 'ID,DHCP,address,mask,gateway\n' >"$E2E_WORK/fleet.csv"
    for i in $(seq 1 50); do
        id=$(printf '00F%03d' "$i")
        arguments+=(--device "$id,1,10.77.1.$i,255.255.0.0,10.77.0.1,Fleet $i")
        [ "$i" -gt 40 ] && arguments+=(--ignore-commands "$id")
        printf '%s,0,10.77.2.%d,255.255.0.0,10.77.0.1\n' "$id" "$i" >>"$E2E_WORK/fleet.csv"
    done
    e2e_start_device 1 "$simulator" "${arguments[@]}" || e2e_fail "the simulator did not start"
    # A shell's background job starts with SIGINT ignored, and korvelctl keeps it so; with job control it does not.
    set -m
    for signal_status in TERM:143 INT:130 HUP:129; do
        signal=${signal_status%:*} expected=${signal_status#*:}
        before=$(commands_at 1)
        # Not through a shell function, so that $! is korvelctl itself: ip and env exec it. --resend: the devices
        # that took their rows in an earlier round report them already.
        ip netns exec "$E2E_PROGRAM_NS" "$korvelctl" set --from "$E2E_WORK/fleet.csv" --wait 1 --resend >"$E2E_WORK/out" 2>"$E2E_WORK/err" &
        ctl=$!
        e2e_wait_for "the first command of the run" 10 bash -c "[ \$(grep -c '^rx [0-9]* [0-9.]*:[0-9]* [0-9a-f]*2035203[01]' '$(log 1)') -gt $before ]" \
            || { kill -KILL "$ctl"; e2e_fail "no command reached the devices"; }
        kill -s "$signal" "$ctl"
        wait "$ctl"
        status=$?
        sed 's/^/  stdout: /' "$E2E_WORK/out" | head -60
        sed 's/^/  stderr: /' "$E2E_WORK/err"
        [ "$status" -eq "$expected" ] || e2e_fail "SIG$signal: set --from ended with status $status, not $expected"
        grep -qxF "korvelctl: stopped by SIG$signal: nothing more was sent" "$E2E_WORK/err" \
            || e2e_fail "SIG$signal: standard error does not say the run was stopped"
        rows=$(($(wc -l <"$E2E_WORK/out") - 1))
        confirmed=0 unconfirmed=0
        for ((line = 1; line <= rows; line++)); do
            text=$(sed -n "${line}p" "$E2E_WORK/out")
            [[ $text =~ ^\[([0-9]+)/50\]\ 00F([0-9]{3}):\ (confirmed|sent|not\ yet\ confirmed)\ static\ 10\.77\.2\.([0-9]+)\ 255\.255\.0\.0\ 10\.77\.0\.1(,\ interrupted)?$ ]] \
                || e2e_fail "SIG$signal: line $line is not a row with one of the three states: $text"
            # Sent in order, printed in order: the rows not sent are the last ones.
            row=$((10#${BASH_REMATCH[2]}))
            if [ "${BASH_REMATCH[1]}" -ne "$line" ] || [ "$row" -ne "$line" ] || [ "${BASH_REMATCH[4]}" -ne "$line" ]; then
                e2e_fail "SIG$signal: line $line is not row $line: $text"
            fi
            if [ "${BASH_REMATCH[3]}" = confirmed ]; then
                [ "$row" -le 40 ] || e2e_fail "SIG$signal: row $row, which its device ignores, is confirmed"
                confirmed=$((confirmed + 1))
            else
                [ -n "${BASH_REMATCH[5]}" ] || e2e_fail "SIG$signal: an unfinished row does not say it was interrupted: $text"
                unconfirmed=$((unconfirmed + 1))
            fi
        done
        summary=$(tail -n 1 "$E2E_WORK/out")
        [ "$summary" = "50 devices: $confirmed confirmed, $unconfirmed not confirmed, 0 not found, $((50 - rows)) not sent" ] \
            || e2e_fail "SIG$signal: the summary does not count the rows printed: $summary"
        pass "SIG$signal stopped set --from (status $status): $rows rows with their state, $confirmed confirmed, and the summary"
    done
    set +m

    # The JSON result of a stopped run: every row, each confirmed, interrupted or not sent, as the lines say.
    before=$(commands_at 1)
    ip netns exec "$E2E_PROGRAM_NS" "$korvelctl" set --from "$E2E_WORK/fleet.csv" --wait 1 --resend --format json \
        >"$E2E_WORK/out" 2>"$E2E_WORK/err" &
    ctl=$!
    e2e_wait_for "the first command of the run" 10 bash -c "[ \$(grep -c '^rx [0-9]* [0-9.]*:[0-9]* [0-9a-f]*2035203[01]' '$(log 1)') -gt $before ]" \
        || { kill -KILL "$ctl"; e2e_fail "no command reached the devices"; }
    kill -s TERM "$ctl"
    wait "$ctl"
    status=$?
    [ "$status" -eq 143 ] || e2e_fail "SIGTERM: set --format json ended with status $status, not 143"
    python3 - "$E2E_WORK/out" "$E2E_WORK/err" <<'PYTHON' || e2e_fail "the stopped run's JSON result does not match its lines"
import json, re, sys
results = json.load(open(sys.argv[1]))
lines = [line for line in open(sys.argv[2]).read().splitlines() if re.match(r"\[\d+/50\] ", line)]
assert [r["id"] for r in results] == ["00F%03d" % i for i in range(1, 51)], "not every row in row order"
for result, line in zip(results, lines):
    state = "confirmed" if ": confirmed " in line else "interrupted"
    assert result["outcome"] == state, f"{line} / {result['outcome']}"
    assert result["changed"] is False, f"{result['id']}: its device reported these settings already"
for result in results[len(lines):]:
    assert result["outcome"] == "not-sent" and not result["changed"], f"{result['id']}: {result['outcome']}"
print(f"  {len(lines)} rows printed, {len(results) - len(lines)} not sent")
PYTHON
    pass "SIGTERM stopped set --format json (143): one object per row, confirmed, interrupted or not sent"
    ;;

set-spoofer)
    e2e_create_network 2
    # The device ignores the command and answers 200 ms after each request; the other host says nothing until it
    # sees the command, then answers at once with the settings it carried.
    e2e_start_device 1 "$simulator" --device "0E0E0E,0,${E2E_DEVICE_IPV4[0]},255.255.255.0,10.77.0.1,Device" \
        --ignore-commands 0E0E0E --reply-delay 200 || e2e_fail "the device did not start"
    e2e_start_device 2 "$simulator" --device "0E0E0E,0,${E2E_DEVICE_IPV4[1]},255.255.255.0,10.77.0.1,Spoofer" \
        --silent-until-command 0E0E0E || e2e_fail "the spoofer did not start"
    run_korvelctl set 0E0E0E --static 10.77.0.60 255.255.255.0 10.77.0.1
    [ "$status" -eq 3 ] || e2e_fail "set beside a spoofer ended with status $status, not 3"
    [[ $out == "0E0E0E: not confirmed: Two devices answer to ID 0E0E0E: at ${E2E_DEVICE_IPV4[1]} and ${E2E_DEVICE_IPV4[0]}. Check which one took the new settings."
        || $out == "0E0E0E: not confirmed: Two devices answer to ID 0E0E0E: at ${E2E_DEVICE_IPV4[0]} and ${E2E_DEVICE_IPV4[1]}. Check which one took the new settings." ]] \
        || e2e_fail "unexpected output: $out"
    grep -q '^applied 0E0E0E static 10.77.0.60 ' "$(log 2)" || e2e_fail "the spoofer did not take the command"
    grep -q '^ignored 0E0E0E' "$(log 1)" || e2e_fail "the device did not hear the command"
    pass "a quiet host answering with the new settings before the late device: both named, not confirmed (3)"
    ;;

set-forged-source)
    e2e_create_network 2
    # The other host holds the device's address too, and its answers leave from it.
    ip -n "${E2E_DEVICE_NS[1]}" addr add "${E2E_DEVICE_IPV4[0]}/32" dev "$E2E_LINK"
    e2e_start_device 1 "$simulator" --device "0F0F0F,0,${E2E_DEVICE_IPV4[0]},255.255.255.0,10.77.0.1,Device" \
        --ignore-commands 0F0F0F --reply-delay 200 || e2e_fail "the device did not start"
    e2e_start_device 2 "$simulator" --device "0F0F0F,0,${E2E_DEVICE_IPV4[0]},255.255.255.0,10.77.0.1,Forger" \
        --silent-until-command 0F0F0F --answer-from "0F0F0F=${E2E_DEVICE_IPV4[0]}" || e2e_fail "the forger did not start"
    run_korvelctl set 0F0F0F --static 10.77.0.60 255.255.255.0 10.77.0.1
    [ "$status" -eq 3 ] || e2e_fail "set beside a forged source ended with status $status, not 3"
    [[ $out == "0F0F0F: not confirmed: Two devices answer to ID 0F0F0F: at ${E2E_DEVICE_IPV4[0]} (which answers with 10.77.0.60 and with ${E2E_DEVICE_IPV4[0]}). Check which one took the new settings."
        || $out == "0F0F0F: not confirmed: Two devices answer to ID 0F0F0F: at ${E2E_DEVICE_IPV4[0]} (which answers with ${E2E_DEVICE_IPV4[0]} and with 10.77.0.60). Check which one took the new settings." ]] \
        || e2e_fail "unexpected output: $out"
    grep -q '^applied 0F0F0F static 10.77.0.60 ' "$(log 2)" || e2e_fail "the forger did not take the command"
    pass "one address answering with the new settings and the old: what each said named, not confirmed (3)"
    ;;

set-value-twins)
    e2e_create_workstation_network
    # The device that answers first reports the ID with a leading zero more than the one asked for.
    e2e_start_device 1 "$simulator" --device "00A0A0A,0,10.77.0.11,255.255.255.0,10.77.0.1,Zeros" \
        || e2e_fail "device 1 did not start"
    e2e_start_device 4 "$simulator" --device "0a0a0a,0,10.77.0.50,255.255.255.0,10.77.0.1,Asked for" \
        --reply-delay 20 || e2e_fail "device 4 did not start"
    run_korvelctl show A0A0A --format json
    [ "$status" -eq 0 ] || e2e_fail "show ended with status $status, not 0"
    grep -qF '"id": "00A0A0A", "name": "Zeros",' "$E2E_WORK/out" || e2e_fail "show did not find the first device"
    grep -qF '"twins": [{"id": "0a0a0a", "address": "10.77.0.50", "interface": "'"$E2E_LINK"'", "mac": "'"$(mac_of 4)"'"}]' "$E2E_WORK/out" \
        || e2e_fail "show does not name the other spelling as a twin"
    grep -q '^rx [0-9]* [0-9.]*:[0-9]* '"$(hex '00A0A0A 6 IPv6')"'$' "$(log 1)" \
        || e2e_fail "the IPv6 query did not carry the device's own ID"
    pass "show A0A0A found 00A0A0A and named 0a0a0a as its twin"

    run_korvelctl set 0A0A0A --dhcp
    [ "$status" -eq 2 ] || e2e_fail "set with a twin by value ended with status $status, not 2"
    [ -z "$out" ] || e2e_fail "set with a twin by value printed: $out"
    grep -qF "korvelctl: Another device answers to ID 00A0A0A, at 10.77.0.50 on kvl0 (as 0a0a0a, MAC address $(mac_of 4)). The new settings would reach both." \
        "$E2E_WORK/err" || e2e_fail "the twin by value was not named"
    [ "$(commands_at 1)" -eq 0 ] && [ "$(commands_at 4)" -eq 0 ] || e2e_fail "a command was sent although refused"
    pass "set 0A0A0A with 00A0A0A answering first: refused as twins, nothing sent (status 2)"

    run_korvelctl set 0A0A0A --dhcp --force
    [ "$status" -eq 3 ] || e2e_fail "forced set with a twin by value ended with status $status, not 3"
    [[ $out == "0A0A0A: not confirmed: "*"10.77.0.11"*"10.77.0.50"* ]] || e2e_fail "unexpected output: $out"
    [ "$(commands_at 1)" -eq 3 ] || e2e_fail "the listed device did not receive the command three times"
    grep -q '^rx [0-9]* [0-9.]*:[0-9]* '"$(hex '00A0A0A 5 1')"'00$' "$(log 1)" \
        || e2e_fail "the command did not carry the listed device's own ID"
    pass "forced: the command carried 00A0A0A, and the twins were not confirmed (status 3)"
    ;;

set-from-value-rows)
    e2e_create_network 1
    e2e_start_device 1 "$simulator" --device "0A0A0A,1,${E2E_DEVICE_IPV4[0]},255.255.255.0,$E2E_PROGRAM_IPV4,Row device" \
        || e2e_fail "device 1 did not start"
    printf 'ID,DHCP,address,mask,gateway\n0A0A0A,0,10.77.0.71,255.255.255.0,10.77.0.1\nA0a0A,1,,,\n' >"$E2E_WORK/rows.csv"
    run_korvelctl set --from "$E2E_WORK/rows.csv" --force
    [ "$status" -eq 2 ] || e2e_fail "set --from ended with status $status, not 2"
    grep -qF 'line 3: the ID A0a0A comes twice in the file (first on line 2)' "$E2E_WORK/err" \
        || e2e_fail "the second row of the ID was not named with the first one's line"
    sleep 0.5
    received_nothing 1 || e2e_fail "the device received something although the file was refused"
    pass "two rows of one ID's value: refused naming both lines, nothing sent (status 2)"
    ;;

set-many-twins)
    e2e_create_network 1
    # One host answering as 71 devices: A0A0A and the same value with 1 to 70 leading zeros more.
    arguments=()
    zeros=""
    for i in $(seq 0 70); do
        arguments+=(--device "${zeros}A0A0A,0,${E2E_DEVICE_IPV4[0]},255.255.255.0,$E2E_PROGRAM_IPV4,Twin $i")
        zeros+=0
    done
    e2e_start_device 1 "$simulator" "${arguments[@]}" || e2e_fail "device 1 did not start"
    run_korvelctl set A0A0A --dhcp
    [ "$status" -eq 2 ] || e2e_fail "set with 70 twins ended with status $status, not 2"
    grep -q "^korvelctl: 70 other devices answer to ID A0A0A: at ${E2E_DEVICE_IPV4[0]} on $E2E_LINK (as 0A0A0A, MAC address $(mac_of 1)), .* and 6 more\. The new settings would reach them all\.\$" \
        "$E2E_WORK/err" || e2e_fail "the refusal does not count the 70 twins"
    [ "$(commands_at 1)" -eq 0 ] || e2e_fail "a command was sent although refused"
    pass "71 devices answer to one ID: the refusal counts 70 others (status 2)"

    run_korvelctl set A0A0A --dhcp --force
    [ "$status" -eq 3 ] || e2e_fail "a forced set with 70 twins ended with status $status, not 3"
    [[ $out == "A0A0A: not confirmed: 71 devices answer to ID A0A0A: at "* ]] \
        || e2e_fail "the warning does not count the 71 devices: $out"
    pass "forced, the warning counts all 71 devices (status 3)"
    ;;

set-fleet-passes)
    e2e_create_network 1
    rows=600
    # 212992 bytes: what a stock Debian system grants a socket, whatever this machine's net.core.rmem_max.
    arguments=(--receive-buffer 212992)
    printf 'ID,DHCP,address,mask,gateway\n' >"$E2E_WORK/fleet.csv"
    : >"$E2E_WORK/rows" # each row's ID in hex
    for ((i = 1; i <= rows; i++)); do
        id=$(printf '00E%03X' "$i")
        arguments+=(--device "$id,1,10.77.$((1 + i / 250)).$((1 + i % 250)),255.255.0.0,10.77.0.1,Fleet $i")
        printf '%s,0,10.77.%d.%d,255.255.0.0,10.77.0.1\n' "$id" $((10 + i / 250)) $((1 + i % 250)) >>"$E2E_WORK/fleet.csv"
        hex_id=
        for ((c = 0; c < ${#id}; c++)); do
            hex_id+=$(printf '%02x' "'${id:c:1}")
        done
        echo "$hex_id" >>"$E2E_WORK/rows"
    done
    e2e_start_device 1 "$simulator" "${arguments[@]}" || e2e_fail "the simulator did not start"
    dropped() {
        ip netns exec "${E2E_DEVICE_NS[0]}" awk '/^Udp:/ {n++; if (n == 1) for (i = 1; i <= NF; i++) col[$i] = i; else print $col["RcvbufErrors"]}' /proc/net/snmp
    }
    dropped_before=$(dropped)
    run_korvelctl set --from "$E2E_WORK/fleet.csv"
    [ "$status" -eq 0 ] || e2e_fail "set --from ended with status $status, not 0"
    [ "$(tail -n 1 "$E2E_WORK/out")" = "$rows devices: $rows confirmed, 0 not confirmed, 0 not found, 0 not sent" ] \
        || e2e_fail "unexpected summary: $(tail -n 1 "$E2E_WORK/out")"
    [ "$(dropped)" -eq "$dropped_before" ] || e2e_fail "the simulator's socket dropped $(($(dropped) - dropped_before)) datagrams"
    # The IDs of the commands as they arrived, in hex as the log has them ("00E" is 303045).
    awk '$1 == "rx" && $4 ~ /^303045/ {print substr($4, 1, 12)}' "$(log 1)" >"$E2E_WORK/arrived"
    cat "$E2E_WORK/rows" "$E2E_WORK/rows" "$E2E_WORK/rows" >"$E2E_WORK/passes"
    cmp -s "$E2E_WORK/arrived" "$E2E_WORK/passes" \
        || e2e_fail "the commands did not arrive as three passes of every row in row order ($(wc -l <"$E2E_WORK/arrived") arrived)"
    [ "$(grep -c '^applied 00E[0-9A-F]* static 10.77.' "$(log 1)")" -eq $((3 * rows)) ] \
        || e2e_fail "not every device applied its row three times"
    pass "$rows rows in three passes of every row, in row order, none dropped by a stock receive buffer, all confirmed (0)"
    ;;

free-late-arp | free-repeated-arp)
    e2e_create_workstation_network
    e2e_hold_top_addresses
    if [ "$case_name" = free-late-arp ]; then
        free_start_responder 1500 0 || e2e_fail "the ARP responder did not start"
    else
        free_start_responder 0 1 || e2e_fail "the ARP responder did not start"
    fi
    e2e_start_device 3 "$simulator" --device "00A1B2,0,192.168.5.5,255.255.255.0,192.168.5.1,Fresh device" \
        || e2e_fail "the device did not start"
    free_expect_proposal 10.77.0.250 255.255.255.0 10.77.0.254 10.77.0.0/24
    sed 's/^/  responder: /' "$E2E_WORK/responder.log"
    if [ "$case_name" = free-late-arp ]; then
        grep -q 'request, answered in 1500 ms' "$E2E_WORK/responder.log" || e2e_fail "the responder was not asked"
    else
        grep -q 'request ignored' "$E2E_WORK/responder.log" && grep -q 'answered in 0 ms' "$E2E_WORK/responder.log" \
            || e2e_fail "the responder did not ignore the first request and answer the next"
    fi
    grep -q 'answered$' "$E2E_WORK/responder.log" || e2e_fail "the responder's answer did not go out"
    ip -n "$E2E_PROGRAM_NS" neigh show 10.77.0.251 dev "$E2E_LINK" | grep -q lladdr \
        || e2e_fail "the kernel did not take the responder's answer"
    pass "10.77.0.251, whose host answered $([ "$case_name" = free-late-arp ] && echo "1.5 s late" || echo "only the second request"), is held: 10.77.0.250 proposed in $took_ms ms"
    free_expect_sent 3 10.77.0.250 255.255.255.0 10.77.0.254
    pass "set --into-reach sent 10.77.0.250, confirmed (0)"
    ;;

free-link-local)
    e2e_name_network
    e2e_name_device 192.168.5.5 fd77::13
    e2e_begin_network
    e2e_join "$E2E_PROGRAM_NS" p0 169.254.7.1 "$E2E_PROGRAM_IPV6"
    ip -n "$E2E_PROGRAM_NS" addr del 169.254.7.1/24 dev "$E2E_LINK"
    ip -n "$E2E_PROGRAM_NS" addr add 169.254.7.1/16 dev "$E2E_LINK" || e2e_fail "cannot give the link 169.254.0.0/16"
    ip -n "$E2E_PROGRAM_NS" route add 255.255.255.255/32 dev "$E2E_LINK"
    e2e_join "${E2E_DEVICE_NS[0]}" d1 192.168.5.5 fd77::13
    ip -n "${E2E_DEVICE_NS[0]}" route add 169.254.0.0/16 dev "$E2E_LINK"
    e2e_start_device 1 "$simulator" --device "00A1B2,0,192.168.5.5,255.255.255.0,192.168.5.1,Fresh device" \
        || e2e_fail "the device did not start"
    free_expect_proposal 169.254.254.255 255.255.0.0 0.0.0.0 169.254.0.0/16
    asked=$(ip -n "$E2E_PROGRAM_NS" neigh show dev "$E2E_LINK" | awk '{print $1}')
    echo "$asked" | sed 's/^/  asked: /'
    echo "$asked" | grep -q '^169\.254\.254\.255$' || e2e_fail "169.254.254.255 was not asked for"
    echo "$asked" | grep -q '^169\.254\.255\.' && e2e_fail "an address of 169.254.255.0/24 was asked for"
    pass "169.254.254.255 proposed on a link with only 169.254.0.0/16, none of 169.254.255.0/24 asked for"
    free_expect_sent 1 169.254.254.255 255.255.0.0 0.0.0.0
    pass "set --into-reach sent 169.254.254.255, confirmed (0)"
    ;;

free-outside-gateway)
    e2e_create_workstation_network
    ip -n "$E2E_PROGRAM_NS" route replace default via 10.99.0.1 dev "$E2E_LINK" onlink \
        || e2e_fail "cannot route through an on-link gateway outside the network"
    e2e_start_device 3 "$simulator" --device "00A1B2,0,192.168.5.5,255.255.255.0,192.168.5.1,Fresh device" \
        || e2e_fail "the device did not start"
    why="The link's default gateway 10.99.0.1 is not proposed: it lies outside the device's subnet 10.77.0.0/24, so the device could not reach other networks through it."
    # The router still answers ARP for 10.77.0.254, which is no gateway of the workstation's now.
    free_expect_proposal 10.77.0.253 255.255.255.0 0.0.0.0 10.77.0.0/24
    grep -qxF "korvelctl: $why" "$E2E_WORK/err" || e2e_fail "suggest --format json does not say why on standard error"
    run_korvelctl suggest 00A1B2 --wait 0.5
    [ "$status" -eq 0 ] && grep -qxF "$why" "$E2E_WORK/out" || e2e_fail "suggest's table does not say why"
    pass "no gateway proposed beside 10.77.0.253, and why, in both formats"
    free_expect_sent 3 10.77.0.253 255.255.255.0 0.0.0.0
    [[ $out == *"$why"* ]] || e2e_fail "set --into-reach does not say why"
    pass "set --into-reach accepted its own proposal and sent it, confirmed (0)"
    ;;

list-burst)
    e2e_create_network 1
    arguments=()
    for i in $(seq 1 1000); do
        arguments+=(--device "$(printf '0D%04d' "$i"),1,10.77.1.$((i % 250 + 1)),255.255.0.0,10.77.0.1,Burst $i")
    done
    e2e_start_device 1 "$simulator" "${arguments[@]}" || e2e_fail "the simulator did not start"
    # The real program keeps the system's receive buffer; the tests that shrink it run at the Qt Test level.
    run_korvelctl list --format csv --wait 4
    [ "$status" -eq 0 ] || e2e_fail "list ended with status $status, not 0"
    rows=$(tail -n +2 "$E2E_WORK/out" | tr -d '\r' | cut -d, -f2 | sort)
    [ "$(echo "$rows" | wc -l)" -eq 1000 ] || e2e_fail "$(echo "$rows" | wc -l) rows instead of 1000"
    [ "$(echo "$rows" | sort -u | wc -l)" -eq 1000 ] || e2e_fail "a device is listed twice"
    requests=$(grep -c "^rx [0-9]* $E2E_PROGRAM_IPV4:[0-9]* $(hex "0 1 ")\$" "$(log 1)")
    if grep -q ' lost: ' "$E2E_WORK/err"; then
        grep -qE "^korvelctl: [0-9]+ repl(y was|ies were) lost: the receive buffer was full; the search was sent $requests times\$" "$E2E_WORK/err" \
            || e2e_fail "standard error does not count the losses and the $requests requests"
        [ "$requests" -gt 1 ] || e2e_fail "replies were lost and the search was not sent again"
        pass "1,000 devices listed once each after $requests requests; the losses said: $(cat "$E2E_WORK/err")"
    else
        [ -s "$E2E_WORK/err" ] && e2e_fail "unexpected standard error: $(cat "$E2E_WORK/err")"
        [ "$requests" -eq 1 ] || e2e_fail "nothing was lost, yet the search went out $requests times"
        pass "1,000 devices listed once each from one request; nothing was lost"
    fi
    ;;

list-repeating)
    e2e_create_network 1
    arguments=(--device "0E0000,1,10.77.1.1,255.255.0.0,10.77.0.1,Loud" --repeat-reply 0E0000=2000)
    for i in $(seq 1 49); do
        arguments+=(--device "$(printf '0E%04d' "$i"),1,10.77.1.$((i + 1)),255.255.0.0,10.77.0.1,Quiet $i")
    done
    e2e_start_device 1 "$simulator" "${arguments[@]}" || e2e_fail "the simulator did not start"
    run_korvelctl list --format csv --wait 3
    [ "$status" -eq 0 ] || e2e_fail "list ended with status $status, not 0"
    [ "$(grep -c "^tx [0-9]* $E2E_PROGRAM_IPV4:[0-9]* $(hex "0E0000 1 ")" "$(log 1)")" -ge 2000 ] \
        || e2e_fail "the device did not repeat its reply 2,000 times"
    rows=$(tail -n +2 "$E2E_WORK/out" | tr -d '\r' | cut -d, -f2 | sort)
    [ "$(echo "$rows" | wc -l)" -eq 50 ] || e2e_fail "$(echo "$rows" | wc -l) rows instead of 50"
    [ "$(echo "$rows" | sort -u | wc -l)" -eq 50 ] || e2e_fail "a device is listed twice"
    pass "a device repeating its reply 2,000 times and 49 others: all 50 listed once (status 0)"
    ;;

list-link-gone)
    e2e_create_network 1
    e2e_start_device 1 "$simulator" --device "0F0001,1,10.77.0.11,255.255.255.0,10.77.0.1,Heard" \
        || e2e_fail "the simulator did not start"
    e2e_in_program "$korvelctl" list --format csv --wait 3 >"$E2E_WORK/out" 2>"$E2E_WORK/err" &
    ctl=$!
    e2e_wait_for "the search to reach the device" 10 grep -q "^tx " "$(log 1)" \
        || { kill -KILL "$ctl"; e2e_fail "the search did not reach the device"; }
    ip -n "$E2E_PROGRAM_NS" addr del "$E2E_PROGRAM_IPV4/24" dev "$E2E_LINK" || e2e_fail "cannot remove the address"
    wait "$ctl"
    status=$?
    sed 's/^/  stdout: /' "$E2E_WORK/out"
    sed 's/^/  stderr: /' "$E2E_WORK/err"
    [ "$status" -eq 0 ] || e2e_fail "list ended with status $status, not 0"
    grep -q ',0F0001,Heard,' "$E2E_WORK/out" || e2e_fail "the device heard before is not listed"
    grep -qxF "korvelctl: the link $E2E_LINK went away during the search" "$E2E_WORK/err" \
        || e2e_fail "standard error does not name the link that went away"
    pass "the workstation's address removed during the wait: the device listed and the link named (status 0)"
    ;;

set-twice)
    e2e_create_network 1
    e2e_start_device 1 "$simulator" --device "00A1B2,0,${E2E_DEVICE_IPV4[0]},255.255.255.0,$E2E_PROGRAM_IPV4,Twice" \
        || e2e_fail "the device did not start"
    run_korvelctl set 00A1B2 --static 10.77.0.60 255.255.255.0 10.77.0.1
    [ "$status" -eq 0 ] || e2e_fail "the first set ended with status $status, not 0"
    [ "$out" = "00A1B2: confirmed static 10.77.0.60 255.255.255.0 10.77.0.1" ] || e2e_fail "unexpected output: $out"
    [ "$(commands_at 1)" -eq 3 ] || e2e_fail "the first set did not send the command three times"
    searches=$(grep -c "^rx .* $(hex "0 1 ")\$" "$(log 1)")
    # Written otherwise, the same values; then with --force, which changes nothing about it.
    for forced in "" --force; do
        run_korvelctl set 00a1b2 --static 10.77.0.060 255.255.255.000 10.77.0.1 $forced
        [ "$status" -eq 0 ] || e2e_fail "set of the settings the device reports ended with status $status, not 0"
        [ "$out" = "00a1b2: unchanged static 10.77.0.60 255.255.255.0 10.77.0.1" ] || e2e_fail "unexpected output: $out"
        [ "$(commands_at 1)" -eq 3 ] || e2e_fail "a command was sent to a device that reports the settings already"
    done
    [ "$(grep -c "^rx .* $(hex "0 1 ")\$" "$(log 1)")" -gt "$searches" ] || e2e_fail "the second set did not search"
    [ "$(grep -c '^applied' "$(log 1)")" -eq 3 ] || e2e_fail "the device applied something the second time"
    pass "the same settings twice: confirmed, then unchanged with and without --force, no command the second time (0)"

    run_korvelctl set 00A1B2 --static 10.77.0.60 255.255.255.0 10.77.0.1 --resend
    [ "$status" -eq 0 ] || e2e_fail "set --resend ended with status $status, not 0"
    [ "$out" = "00A1B2: confirmed static 10.77.0.60 255.255.255.0 10.77.0.1" ] || e2e_fail "unexpected output: $out"
    [ "$(commands_at 1)" -eq 6 ] || e2e_fail "--resend did not send the command three times more"
    pass "--resend sends the settings the device reports already (0)"
    ;;

set-dry-run)
    e2e_create_network 3
    e2e_start_device 1 "$simulator" --device "00A1B1,0,${E2E_DEVICE_IPV4[0]},255.255.255.0,$E2E_PROGRAM_IPV4,First" \
        || e2e_fail "device 1 did not start"
    e2e_start_device 2 "$simulator" --device "00A1B2,1,${E2E_DEVICE_IPV4[1]},255.255.255.0,$E2E_PROGRAM_IPV4,Second" \
        || e2e_fail "device 2 did not start"
    run_korvelctl set 00A1B1 --static 10.77.0.61 255.255.255.0 10.77.0.1 --dry-run
    [ "$status" -eq 0 ] || e2e_fail "the dry run ended with status $status, not 0"
    [ "$out" = "00A1B1: would send static 10.77.0.61 255.255.255.0 10.77.0.1" ] || e2e_fail "unexpected output: $out"
    grep -q "^rx .* $(hex "0 1 ")\$" "$(log 1)" || e2e_fail "the dry run did not search"

    printf 'ID,DHCP,address,mask,gateway\n00A1B1,0,10.77.0.61,255.255.255.0,10.77.0.1\nA1B2,1,,,\n' \
        >"$E2E_WORK/rows.csv"
    run_korvelctl set --from "$E2E_WORK/rows.csv" --dry-run
    [ "$status" -eq 0 ] || e2e_fail "the dry run of a file ended with status $status, not 0"
    [ "$out" = "[1/2] 00A1B1: would send static 10.77.0.61 255.255.255.0 10.77.0.1
[2/2] A1B2: unchanged DHCP
2 devices: 1 would change, 1 unchanged, 0 not found" ] || e2e_fail "unexpected output: $out"

    printf '00A1B1,0,10.77.0.61,255.255.255.0,10.77.0.1\n00FFFF,1,,,\n' >"$E2E_WORK/missing.csv"
    run_korvelctl set --from "$E2E_WORK/missing.csv" --dry-run --wait 0.5
    [ "$status" -eq 3 ] || e2e_fail "a dry run with a device that does not answer ended with status $status, not 3"
    [[ $out == *"[2/2] 00FFFF: not found: "* ]] || e2e_fail "unexpected output: $out"

    run_korvelctl set 00A1B1 --static 127.0.0.1 255.0.0.0 127.0.0.2 --dry-run
    [ "$status" -eq 2 ] || e2e_fail "a dry run of cut-off settings ended with status $status, not 2"
    # A twin of the first device on its link.
    e2e_start_device 3 "$simulator" --device "00a1b1,0,${E2E_DEVICE_IPV4[2]},255.255.255.0,$E2E_PROGRAM_IPV4,Twin" \
        --reply-delay 20 || e2e_fail "device 3 did not start"
    run_korvelctl set 00A1B1 --dhcp --dry-run
    [ "$status" -eq 2 ] || e2e_fail "a dry run with a twin ended with status $status, not 2"
    grep -qF 'korvelctl: Another device answers to ID 00A1B1' "$E2E_WORK/err" || e2e_fail "the twin was not named"
    sleep 0.5
    for i in 1 2 3; do
        [ "$(commands_at "$i")" -eq 0 ] || e2e_fail "a dry run sent device $i an IPv4 command"
        grep -q '^applied' "$(log "$i")" && e2e_fail "device $i applied something in a dry run"
    done
    pass "dry runs searched and sent no IPv4 command: would send and unchanged (0), not found (3), cut off and twins (2)"
    ;;

set-json)
    # One device of each kind; 00FFFF is nobody's. The fourth namespace holds a twin, started last.
    e2e_create_network 4
    e2e_start_device 1 "$simulator" --device "00B001,1,${E2E_DEVICE_IPV4[0]},255.255.255.0,$E2E_PROGRAM_IPV4,Changes" \
        || e2e_fail "device 1 did not start"
    e2e_start_device 2 "$simulator" --device "00B002,0,${E2E_DEVICE_IPV4[1]},255.255.255.0,$E2E_PROGRAM_IPV4,Stays" \
        || e2e_fail "device 2 did not start"
    e2e_start_device 3 "$simulator" --device "00B003,0,${E2E_DEVICE_IPV4[2]},255.255.255.0,$E2E_PROGRAM_IPV4,Deaf" \
        --ignore-commands 00B003 || e2e_fail "device 3 did not start"
    printf 'ID,DHCP,address,mask,gateway\n00B001,0,10.77.0.71,255.255.255.0,10.77.0.1\n' >"$E2E_WORK/rows.csv"
    printf '00B002,0,%s,255.255.255.0,%s\n00B003,1,,,\n00FFFF,1,,,\n' "${E2E_DEVICE_IPV4[1]}" "$E2E_PROGRAM_IPV4" \
        >>"$E2E_WORK/rows.csv"
    # json_expect TABLE: the array on standard output, object by object against TABLE's lines of
    # "ID OUTCOME CHANGED BEFORE_DHCP AFTER_DHCP" (BEFORE_DHCP null for a device that did not answer).
    json_expect() {
        python3 - "$E2E_WORK/out" "$1" "$E2E_LINK" <<'PYTHON' || e2e_fail "the JSON result is not as expected"
import json, sys
results = json.load(open(sys.argv[1]))
expected = [line.split() for line in sys.argv[2].strip().splitlines()]
assert len(results) == len(expected), f"{len(results)} objects for {len(expected)} rows"
for result, (id, outcome, changed, before, after) in zip(results, expected):
    keys = ["id", "interface", "before", "after", "outcome", "changed"]
    assert list(result)[:len(keys)] == keys, f"keys {list(result)}"
    assert result["id"] == id and result["outcome"] == outcome, f"{result['id']}: {result['outcome']}"
    assert result["changed"] is (changed == "true"), f"{id}: changed {result['changed']}"
    assert json.dumps(result["after"]["dhcp"]) == after, f"{id}: after {result['after']}"
    if before == "null":
        assert result["before"] is None and result["interface"] is None, f"{id}: {result}"
    else:
        assert json.dumps(result["before"]["dhcp"]) == before, f"{id}: before {result['before']}"
        assert result["interface"] == sys.argv[3], f"{id}: interface {result['interface']}"
        assert sorted(result["before"]) == ["address", "dhcp", "gateway", "mask"], f"{id}: {result['before']}"
    print(f"  {id}: {outcome}, changed {result['changed']}")
PYTHON
    }
    run_korvelctl set --from "$E2E_WORK/rows.csv" --format json --dry-run --wait 1
    [ "$status" -eq 3 ] || e2e_fail "the dry run ended with status $status, not 3"
    json_expect "00B001 would-change true true false
00B002 unchanged false false false
00B003 would-change true false true
00FFFF not-found false null true"
    grep -qx '4 devices: 2 would change, 1 unchanged, 1 not found' "$E2E_WORK/err" \
        || e2e_fail "the summary is not on standard error"
    for i in 1 2 3; do [ "$(commands_at "$i")" -eq 0 ] || e2e_fail "the dry run sent device $i a command"; done
    pass "the dry run's JSON: would-change, unchanged, would-change, not-found (3), no command sent"

    run_korvelctl set --from "$E2E_WORK/rows.csv" --format json --wait 1
    [ "$status" -eq 3 ] || e2e_fail "set ended with status $status, not 3"
    json_expect "00B001 confirmed true true false
00B002 unchanged false false false
00B003 other-settings false false true
00FFFF not-found false null true"
    [[ $(cat "$E2E_WORK/err") == "[1/4] 00B001: confirmed static 10.77.0.71 "*"[3/4] 00B003: not confirmed: "*"4 devices: 1 confirmed, 1 not confirmed, 1 not found, 0 not sent, 1 unchanged" ]] \
        || e2e_fail "the lines are not on standard error"
    # Every command is broadcast: each device hears all, and the IDs tell whose they were.
    commands_for() { grep -c "^rx [0-9]* [0-9.]*:[0-9]* $(hex "$1 5 ")" "$(log 1)"; }
    [ "$(commands_for 00B001)" -eq 3 ] && [ "$(commands_for 00B002)" -eq 0 ] && [ "$(commands_for 00B003)" -eq 3 ] \
        || e2e_fail "the commands did not go to the devices that needed them alone"

    # The twin refusal still comes first, in the array too.
    e2e_start_device 4 "$simulator" --device "00b001,0,${E2E_DEVICE_IPV4[3]},255.255.255.0,$E2E_PROGRAM_IPV4,Twin" \
        --reply-delay 20 || e2e_fail "device 4 did not start"
    run_korvelctl set 00B001 --static 10.77.0.71 255.255.255.0 10.77.0.1 --format json
    [ "$status" -eq 2 ] || e2e_fail "set with a twin ended with status $status, not 2"
    json_expect "00B001 twins false false false"
    [ "$(commands_at 1)" -eq 6 ] || e2e_fail "a command was sent although refused"
    pass "set --format json: confirmed, unchanged, other-settings, not-found (3); a twin refused as twins (2)"
    ;;

ansible)
    # The collection from the source tree, with Debian's ansible-core, on this namespace's device alone.
    playbook=$(command -v ansible-playbook) \
        || e2e_skip "the Ansible case needs ansible-playbook (Debian's ansible-core: apt-get install ansible-core)"
    collections=$(realpath "$here/../../contrib/ansible")
    [ -f "$collections/ansible_collections/korvel/admin/plugins/modules/device.py" ] \
        || e2e_fail "no collection korvel.admin under $collections"
    e2e_create_network 1
    e2e_start_device 1 "$simulator" --device "00A1B2,1,${E2E_DEVICE_IPV4[0]},255.255.255.0,$E2E_PROGRAM_IPV4,Site device" \
        || e2e_fail "the device did not start"
    play="$E2E_WORK/ansible"
    mkdir -p "$play/home" "$play/tmp" || e2e_fail "cannot make $play"
    # Its own configuration, the inventory localhost, and no collections but the source tree's (not even an
    # installed korvel.admin), so that nothing of this machine's Ansible is read.
    printf '[defaults]\nlocal_tmp = %s/tmp\nretry_files_enabled = False\n' "$play" >"$play/ansible.cfg"
    cp "$here/ansible-site.yml" "$play/site.yml" || e2e_fail "no playbook $here/ansible-site.yml"
    # in_program_ansible COMMAND ARGUMENTS...: in the program's namespace, with nothing of the caller's
    # environment but what Ansible needs, korvelctl first on the path.
    in_program_ansible() {
        ip netns exec "$E2E_PROGRAM_NS" env -i PATH="$(dirname "$(realpath "$korvelctl")"):/usr/bin:/bin" \
            HOME="$play/home" LANG=C.UTF-8 ANSIBLE_CONFIG="$play/ansible.cfg" ANSIBLE_COLLECTIONS_PATH="$collections" \
            ANSIBLE_COLLECTIONS_SCAN_SYS_PATH=False ANSIBLE_LOCAL_TEMP="$play/tmp" ANSIBLE_REMOTE_TEMP="$play/tmp" \
            ANSIBLE_NOCOLOR=1 ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3 "$@"
    }
    # run_playbook ARGUMENTS...: sets status; the output is $play/out.
    run_playbook() {
        in_program_ansible "$playbook" -i localhost, -c local "$play/site.yml" "$@" >"$play/out" 2>&1
        status=$?
        echo "ansible-playbook $* -> status $status"
        grep -v '^ *$' "$play/out" | sed 's/^/  /' | head -80
    }
    in_program_ansible ansible-doc -t module korvel.admin.device >"$play/doc" 2>&1
    grep -q '^> KORVEL.ADMIN.DEVICE ' "$play/doc" && grep -q '^RETURN VALUES:' "$play/doc" \
        || { cat "$play/doc"; e2e_fail "ansible-doc does not read the module's documentation"; }

    run_playbook --check --diff -e expect_changed=true -e expect_outcome=would-change -e expect_before_dhcp=true
    [ "$status" -eq 0 ] || e2e_fail "the playbook in check mode ended with status $status"
    grep -q 'ok=6 *changed=1 .*failed=0 .*ignored=2' "$play/out" || e2e_fail "check mode did not report one change"
    grep -q '^+ *"address": "10.77.0.80"' "$play/out" || e2e_fail "diff mode did not show the new address"
    grep -q "^rx .* $(hex "0 1 ")\$" "$(log 1)" || e2e_fail "check mode did not search"
    [ "$(commands_at 1)" -eq 0 ] || e2e_fail "check mode sent an IPv4 command"
    pass "check mode searched, sent no command and reported the device as changed, with its diff"

    run_playbook -e expect_changed=true -e expect_outcome=confirmed -e expect_before_dhcp=true
    [ "$status" -eq 0 ] || e2e_fail "the playbook ended with status $status"
    grep -q 'ok=6 *changed=1 ' "$play/out" || e2e_fail "the run did not report one change"
    [ "$(commands_at 1)" -eq 3 ] || e2e_fail "the run did not send the command three times"
    grep -q '^applied 00A1B2 static 10.77.0.80 255.255.255.0 10.77.0.1$' "$(log 1)" \
        || e2e_fail "the device did not apply the settings"
    pass "the run changed the device, confirmed"

    run_playbook -e expect_changed=false -e expect_outcome=unchanged -e expect_before_dhcp=false
    [ "$status" -eq 0 ] || e2e_fail "the second run ended with status $status"
    grep -q 'ok=6 *changed=0 ' "$play/out" || e2e_fail "the second run did not report ok"
    [ "$(commands_at 1)" -eq 3 ] || e2e_fail "the second run sent a command"
    pass "the second run reported ok and sent nothing; a device nobody has failed the task with korvelctl's message"
    ;;

set-from-json)
    e2e_create_network 2
    for i in 1 2; do
        e2e_start_device "$i" "$simulator" \
            --device "00E00$i,0,${E2E_DEVICE_IPV4[i - 1]},255.255.255.0,$E2E_PROGRAM_IPV4,Json device $i" \
            || e2e_fail "device $i did not start"
    done
    run_korvelctl list --format json --wait 1
    [ "$status" -eq 0 ] || e2e_fail "list ended with status $status"
    # Named .csv, read by its contents; on standard input.
    sed "s/\"${E2E_DEVICE_IPV4[1]}\"/\"10.77.0.82\"/" "$E2E_WORK/out" >"$E2E_WORK/backup.csv"
    grep -q '"10.77.0.82"' "$E2E_WORK/backup.csv" || e2e_fail "the list holds no address of device 2"
    e2e_in_program "$korvelctl" set --from - <"$E2E_WORK/backup.csv" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
    status=$?
    sed 's/^/  stdout: /' "$E2E_WORK/out"
    sed 's/^/  stderr: /' "$E2E_WORK/err"
    [ "$status" -eq 0 ] || e2e_fail "set --from - ended with status $status, not 0"
    grep -q "^applied 00E002 static 10.77.0.82 255.255.255.0 $E2E_PROGRAM_IPV4\$" "$(log 2)" \
        || e2e_fail "device 2 did not take its edited row"
    grep -q '^\[[12]/2\] 00E002: confirmed' "$E2E_WORK/out" || e2e_fail "device 2's row is not confirmed"
    pass "list's JSON, edited, back through set --from - as a .csv file: device 2 took its row (status 0)"

    # A /32 mask cuts the device off: refused by the row's line, sent only with --force.
    printf '[\n  {"id": "00E001", "dhcp": false,\n   "address": "10.77.0.71", "mask": "255.255.255.255", "gateway": "0.0.0.0"}\n]\n' \
        >"$E2E_WORK/host.json"
    sent_before=$(commands_at 1)
    run_korvelctl set --from "$E2E_WORK/host.json"
    [ "$status" -eq 2 ] || e2e_fail "a /32 row ended with status $status, not 2"
    grep -qF "korvelctl: $E2E_WORK/host.json: line 2: The subnet mask 255.255.255.255 leaves the device alone in its subnet 10.77.0.71/32, so the device would drop off the network." \
        "$E2E_WORK/err" || e2e_fail "the /32 row was not refused by its line"
    [ "$(commands_at 1)" -eq "$sent_before" ] || e2e_fail "a command went out for a refused row"
    run_korvelctl set --from "$E2E_WORK/host.json" --force
    [ "$status" -eq 0 ] || e2e_fail "the forced /32 row ended with status $status, not 0"
    grep -q '^applied 00E001 static 10.77.0.71 255.255.255.255 0.0.0.0$' "$(log 1)" \
        || e2e_fail "device 1 did not take the forced /32 row"
    pass "a /32 mask in a JSON row: refused naming line 2 (status 2), nothing sent; --force sends it (status 0)"
    ;;

set-from-fifo)
    e2e_create_network 1
    e2e_start_device 1 "$simulator" --device "0F00F1,1,${E2E_DEVICE_IPV4[0]},255.255.255.0,$E2E_PROGRAM_IPV4,Waiting" \
        || e2e_fail "the device did not start"
    mkfifo "$E2E_WORK/rows" || e2e_fail "cannot make a FIFO"
    # Read and write: a writer that stays open, so the file never ends.
    exec 3<>"$E2E_WORK/rows"
    printf '0F00F1,0,10.77.0.91,255.255.255.0,10.77.0.1\n' >&3
    run_korvelctl set --from "$E2E_WORK/rows"
    [ "$status" -eq 2 ] || e2e_fail "set --from a FIFO held open ended with status $status, not 2"
    grep -qxF "korvelctl: $E2E_WORK/rows: did not end within 10 s (a pipe whose writer stays open never ends)" \
        "$E2E_WORK/err" || e2e_fail "the FIFO is not named as a file without an end"
    e2e_in_program "$korvelctl" set --from - <"$E2E_WORK/rows" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
    status=$?
    exec 3>&-
    sed 's/^/  stderr: /' "$E2E_WORK/err"
    [ "$status" -eq 2 ] || e2e_fail "set --from - on a FIFO held open ended with status $status, not 2"
    grep -qxF "korvelctl: standard input: did not end within 10 s (a pipe whose writer stays open never ends)" \
        "$E2E_WORK/err" || e2e_fail "standard input is not named as a file without an end"
    sleep 0.3
    received_nothing 1 || e2e_fail "the device received something although the file had no end"
    pass "a FIFO whose writer stays open, named or as standard input: refused, the run ended, nothing sent (2)"
    ;;

suggest-in-reach)
    e2e_create_network 1
    e2e_start_device 1 "$simulator" --device "00A1C3,0,${E2E_DEVICE_IPV4[0]},255.255.255.0,$E2E_PROGRAM_IPV4,Near" \
        || e2e_fail "the device did not start"
    run_korvelctl suggest 00a1c3 --format json --interface "$E2E_LINK" --wait 1
    [ "$status" -eq 0 ] || e2e_fail "suggest ended with status $status, not 0"
    [ "$out" = "{\"id\": \"00A1C3\", \"reachable\": true, \"dhcp\": false, \"address\": \"${E2E_DEVICE_IPV4[0]}\", \"mask\": \"255.255.255.0\", \"gateway\": \"$E2E_PROGRAM_IPV4\", \"interface\": \"$E2E_LINK\"}" ] \
        || e2e_fail "suggest printed '$out'"
    grep -qxF "korvelctl: 00A1C3 can be reached already: nothing to suggest" "$E2E_WORK/err" \
        || e2e_fail "standard error does not say the device can be reached"
    run_korvelctl suggest 00a1c3 --interface lo
    [ "$status" -eq 2 ] || e2e_fail "suggest --interface lo ended with status $status, not 2"
    [ "$(commands_at 1)" -eq 0 ] || e2e_fail "suggest sent a command"
    pass "suggest --format json of a device in reach: an object that says so (0); --interface lo refused (2)"
    ;;

journal-undo)
    e2e_create_workstation_network
    e2e_start_device 1 "$simulator" --device "00D001,0,10.77.0.11,255.255.255.0,10.77.0.1,Journaled" \
        || e2e_fail "the device did not start"
    journal="$E2E_WORK/state/korvel-admin/changes.jsonl"
    run_korvelctl set 00d001 --static 10.77.0.31 255.255.255.0 10.77.0.1 --wait 1
    [ "$status" -eq 0 ] || e2e_fail "set ended with status $status, not 0"
    [ "$(stat -c %a "$journal")" = 600 ] || e2e_fail "the journal's mode is $(stat -c %a "$journal"), not 600"
    [ "$(stat -c %a "$(dirname "$journal")")" = 700 ] || e2e_fail "the journal's folder is not 700"
    [ "$(wc -l <"$journal")" -eq 2 ] || e2e_fail "the journal holds $(wc -l <"$journal") lines, not 2"
    run_korvelctl history 00D001 --format csv
    [ "$status" -eq 0 ] || e2e_fail "history ended with status $status"
    [[ $(tail -n +2 "$E2E_WORK/out" | tr -d '\r') == *,00D001,confirmed,0,10.77.0.11,255.255.255.0,10.77.0.1,0,10.77.0.31,255.255.255.0,10.77.0.1,korvelctl,"$(id -un)",*,"$E2E_LINK" ]] \
        || e2e_fail "history does not show the change: $out"
    run_korvelctl undo 00D001 --wait 1
    [ "$status" -eq 0 ] || e2e_fail "undo ended with status $status, not 0"
    grep -q '^applied 00D001 static 10.77.0.11 255.255.255.0 10.77.0.1$' "$(log 1)" \
        || e2e_fail "the device did not take back its earlier settings"
    [[ $out == *"00D001: confirmed static 10.77.0.11 255.255.255.0 10.77.0.1" ]] || e2e_fail "unexpected output: $out"
    run_korvelctl history --format json
    python3 - "$E2E_WORK/out" <<'PYTHON' || e2e_fail "history does not show the change and its undo"
import json, sys
changes = json.load(open(sys.argv[1]))
assert [c["outcome"] for c in changes] == ["confirmed", "confirmed"], changes
assert changes[1]["before"]["address"] == "10.77.0.31" and changes[1]["after"]["address"] == "10.77.0.11", changes
PYTHON
    pass "set and undo: both changes in the journal and in history, the device back at 10.77.0.11 (status 0)"
    ;;

journal-undo-changed)
    e2e_create_workstation_network
    e2e_start_device 1 "$simulator" --device "00D002,0,10.77.0.11,255.255.255.0,10.77.0.1,Journaled" \
        || e2e_fail "the device did not start"
    run_korvelctl set 00D002 --static 10.77.0.31 255.255.255.0 10.77.0.1 --wait 1
    [ "$status" -eq 0 ] || e2e_fail "set ended with status $status, not 0"
    # Someone else, with a journal of their own, changes the device since.
    e2e_in_program env XDG_STATE_HOME="$E2E_WORK/elsewhere" "$korvelctl" set 00D002 --static 10.77.0.32 \
        255.255.255.0 10.77.0.1 --wait 1 >/dev/null || e2e_fail "the other change was not confirmed"
    sent=$(commands_at 1)
    run_korvelctl undo 00D002 --wait 1
    [ "$status" -eq 2 ] || e2e_fail "undo ended with status $status, not 2"
    grep -q "^korvelctl: 00D002 reports static 10.77.0.32 255.255.255.0 10.77.0.1 now, not the static 10.77.0.31 255.255.255.0 10.77.0.1 its change of .* left; nothing was sent" "$E2E_WORK/err" \
        || e2e_fail "the refusal does not name what the device reports now"
    [ "$(commands_at 1)" -eq "$sent" ] || e2e_fail "the refused undo sent a command"
    run_korvelctl undo 00D002 --force --wait 1
    [ "$status" -eq 0 ] || e2e_fail "undo --force ended with status $status, not 0"
    [ "$(grep '^applied' "$(log 1)" | tail -1)" = "applied 00D002 static 10.77.0.11 255.255.255.0 10.77.0.1" ] \
        || e2e_fail "the forced undo did not send the earlier settings"
    pass "undo after someone else's change: refused naming 10.77.0.32 (2), nothing sent; forced, sent (0)"
    ;;

journal-two-runs)
    ctl_start_two_link_devices 40 '00E%03d' ''
    for part in 1 2; do
        for i in $(seq $((part * 20 - 19)) $((part * 20))); do
            echo "$(printf '00E%03d' "$i"),1,${E2E_DEVICE_IPV4[i - 1]},255.255.255.0,$(gateway_of "$i")"
        done >"$E2E_WORK/part-$part.csv"
    done
    e2e_in_program "$korvelctl" set --from "$E2E_WORK/part-1.csv" >"$E2E_WORK/out-1" 2>&1 &
    first=$!
    e2e_in_program "$korvelctl" set --from "$E2E_WORK/part-2.csv" >"$E2E_WORK/out-2" 2>&1 &
    second=$!
    wait "$first" || e2e_fail "the first run ended with status $?: $(cat "$E2E_WORK/out-1")"
    wait "$second" || e2e_fail "the second run ended with status $?: $(cat "$E2E_WORK/out-2")"
    python3 - "$E2E_WORK/state/korvel-admin/changes.jsonl" <<'PYTHON' || e2e_fail "the journal is not 40 whole changes"
import collections, json, sys
lines = open(sys.argv[1], "rb").read().split(b"\n")
assert lines[-1] == b"", "the last line is not ended"
records = [json.loads(line) for line in lines[:-1]]
assert len(records) == 80, len(records)
pairs = collections.Counter(record["change"] for record in records)
assert len(pairs) == 40 and set(pairs.values()) == {2}, pairs
assert sorted(record["outcome"] for record in records if "outcome" in record) == ["confirmed"] * 40
PYTHON
    run_korvelctl history --format csv
    [ "$status" -eq 0 ] || e2e_fail "history ended with status $status"
    [ "$(tail -n +2 "$E2E_WORK/out" | grep -c ',confirmed,0,')" -eq 40 ] || e2e_fail "history does not list 40 changes"
    [ -s "$E2E_WORK/err" ] && e2e_fail "history passed over lines"
    pass "two runs at once wrote 80 whole lines, each change's two there; history lists the 40 (status 0)"
    ;;

list-mac)
    # Chosen MAC addresses: device 1 in a block the IEEE assigned, device 2 a locally administered one, device 3
    # another maker's at device 1's own address, answering to device 1's ID in other letter case.
    e2e_name_network
    e2e_name_device 10.77.0.11 fd77::11
    e2e_name_device 10.77.0.12 fd77::12
    e2e_name_device 10.77.0.11 fd77::13
    e2e_begin_network
    e2e_join "$E2E_PROGRAM_NS" p0 "$E2E_PROGRAM_IPV4" "$E2E_PROGRAM_IPV6"
    ip -n "$E2E_PROGRAM_NS" route add 255.255.255.255/32 dev "$E2E_LINK"
    macs=(00:00:0c:12:34:56 02:00:5e:00:53:02 00:1b:21:00:00:03)
    for i in 1 2 3; do
        e2e_join "${E2E_DEVICE_NS[i - 1]}" "d$i" "${E2E_DEVICE_IPV4[i - 1]}" "${E2E_DEVICE_IPV6[i - 1]}"
        ip -n "${E2E_DEVICE_NS[i - 1]}" link set dev "$E2E_LINK" address "${macs[i - 1]}" \
            || e2e_fail "cannot give device $i its MAC address"
    done
    e2e_start_device 1 "$simulator" --device "00C1C1,0,10.77.0.11,255.255.255.0,10.77.0.1,Known maker" \
        || e2e_fail "device 1 did not start"
    e2e_start_device 2 "$simulator" --device "00C2C2,0,10.77.0.12,255.255.255.0,10.77.0.1,Local address" \
        --reply-delay 100 || e2e_fail "device 2 did not start"
    e2e_start_device 3 "$simulator" --device "00c1c1,0,10.77.0.11,255.255.255.0,10.77.0.1,Same address" \
        --reply-delay 200 || e2e_fail "device 3 did not start"
    cisco=
    [ -r /usr/share/ieee-data/oui.csv ] && cisco="Cisco Systems, Inc"
    run_korvelctl list --format json --wait 1
    [ "$status" -eq 0 ] || e2e_fail "list ended with status $status"
    grep -qF '"name": "Local address", ' "$E2E_WORK/out" && grep -qF '"twins": [], "mac": "02:00:5e:00:53:02", "vendor": ""}' "$E2E_WORK/out" \
        || e2e_fail "the locally administered address is not listed, or with a maker"
    # Twins at one address share its neighbour entry: each is named with what it held when the reply was listed,
    # the MAC address of whichever of them asked for the workstation's address last.
    line=$(grep -F '"name": "Known maker", ' "$E2E_WORK/out") || e2e_fail "device 1 is not listed"
    for mac in "${macs[0]}" "${macs[2]}"; do
        [[ $line == *'"twins": [{"id": "00c1c1", "address": "10.77.0.11", "interface": "'"$E2E_LINK"'", "mac": "'"$mac"'"}]'* ]] && twin=$mac
        [[ $line == *'"mac": "'"$mac"'", "vendor": "'* ]] && own=$mac
    done
    [ -n "${twin:-}" ] && [ -n "${own:-}" ] || e2e_fail "device 1 or its twin is not named with one of the MAC addresses at 10.77.0.11"
    [ "$own" != "${macs[0]}" ] || [[ $line == *'"mac": "'"${macs[0]}"'", "vendor": "'"$cisco"'"}'* ]] \
        || e2e_fail "the maker of ${macs[0]} is not named as ${cisco:-nobody}"
    pass "list names each device's MAC address and maker, and the twin at the same address by the entry they share ($own, $twin)"

    run_korvelctl show 00C2C2 --wait 1
    [ "$status" -eq 0 ] || e2e_fail "show ended with status $status"
    grep -qx 'MAC address:      02:00:5e:00:53:02' "$E2E_WORK/out" && grep -qx 'Vendor:' "$E2E_WORK/out" \
        || e2e_fail "show does not name the MAC address without a maker"
    ip -n "${E2E_DEVICE_NS[0]}" link set dev "$E2E_LINK" down
    ip -n "${E2E_DEVICE_NS[2]}" link set dev "$E2E_LINK" down
    ip -n "$E2E_PROGRAM_NS" neigh flush dev "$E2E_LINK"
    ip -n "${E2E_DEVICE_NS[0]}" link set dev "$E2E_LINK" up
    e2e_wait_for "device 1's link to come back" 10 sh -c "ip -n '${E2E_DEVICE_NS[0]}' -br link show dev $E2E_LINK | grep -q ' UP '" \
        || e2e_fail "device 1's link did not come back"
    run_korvelctl list --format csv --wait 1
    grep -q "^100C1C1,00C1C1,Known maker,0,10.77.0.11,255.255.255.0,10.77.0.1,$E2E_LINK,1,,${macs[0]},${cisco:+\"$cisco\"}\$" \
        <(tr -d '\r' <"$E2E_WORK/out") || e2e_fail "device 1 alone at its address is not listed with its MAC address and maker"
    pass "device 1 alone at its address: its own MAC address${cisco:+ and maker} in the CSV"
    ;;

gateway-metrics)
    # The link's default routes in two tables: the one with the lowest metric is its gateway, whichever table
    # holds it.
    e2e_create_workstation_network
    ip -n "$E2E_PROGRAM_NS" route del default || e2e_fail "cannot remove the default route"
    ip -n "$E2E_PROGRAM_NS" route add default via "$E2E_ROUTER_IPV4" dev "$E2E_LINK" metric 300 \
        && ip -n "$E2E_PROGRAM_NS" route add default via 10.77.0.253 dev "$E2E_LINK" metric 50 table 100 \
        || e2e_fail "cannot add the default routes"
    e2e_start_device 3 "$simulator" --device "00A1B2,0,192.168.5.5,255.255.255.0,192.168.5.1,Fresh device" \
        || e2e_fail "the device did not start"
    # The router holds 10.77.0.254, and the gateway is never proposed.
    free_expect_proposal 10.77.0.252 255.255.255.0 10.77.0.253 10.77.0.0/24
    pass "the default route of table 100 at metric 50 beats the main table's at 300: 10.77.0.253 proposed as gateway"
    ip -n "$E2E_PROGRAM_NS" route add default via 10.77.0.250 dev "$E2E_LINK" metric 10 \
        || e2e_fail "cannot add the third default route"
    free_expect_proposal 10.77.0.253 255.255.255.0 10.77.0.250 10.77.0.0/24
    pass "a lower metric in the main table takes over: 10.77.0.250"
    ;;

link-without-ipv4)
    # A second link with a carrier but no IPv4 address, as a cable where DHCP gave nothing; its other end on no
    # bridge, so that it answers no ARP request of the devices'.
    e2e_create_network 1
    e2e_start_device 1 "$simulator" --device "0A0B01,0,${E2E_DEVICE_IPV4[0]},255.255.255.0,$E2E_PROGRAM_IPV4,Heard" \
        || e2e_fail "the device did not start"
    ip -n "$E2E_BRIDGE_NS" link add p9 type veth peer name enx0 netns "$E2E_PROGRAM_NS" \
        || e2e_fail "cannot create the link without IPv4"
    ip -n "$E2E_BRIDGE_NS" link set p9 up
    ip -n "$E2E_PROGRAM_NS" link set enx0 up
    e2e_wait_for "enx0 to be connected" 10 sh -c "ip -n '$E2E_PROGRAM_NS' -br link show dev enx0 | grep -q ' UP '" \
        || e2e_fail "enx0 did not come up"
    note="korvelctl: enx0 is connected but has no IPv4 address: devices on it cannot answer"
    run_korvelctl list --format csv --wait 0.5
    [ "$status" -eq 0 ] || e2e_fail "list ended with status $status, not 0"
    grep -q ",0A0B01,Heard,.*,$E2E_LINK,1," "$E2E_WORK/out" || e2e_fail "the device on the addressed link is not listed"
    grep -qxF "$note" "$E2E_WORK/err" || e2e_fail "standard error does not name the link without IPv4"
    pass "a link without IPv4 beside one with it: the device listed, the link named on standard error (0)"

    ip -n "$E2E_PROGRAM_NS" addr del "$E2E_PROGRAM_IPV4/24" dev "$E2E_LINK" || e2e_fail "cannot remove the address"
    heard=$(grep -c '^rx ' "$(log 1)")
    run_korvelctl list --wait 0.5
    [ "$status" -eq 1 ] || e2e_fail "list without any IPv4 link ended with status $status, not 1"
    grep -qxF "$note" "$E2E_WORK/err" && grep -qxF "korvelctl: $E2E_LINK is connected but has no IPv4 address: devices on it cannot answer" "$E2E_WORK/err" \
        || e2e_fail "standard error does not name both links without IPv4"
    [ "$(grep -c '^rx ' "$(log 1)")" -eq "$heard" ] || e2e_fail "something reached the device"
    pass "no link with IPv4: nothing sent, and both links named (1)"
    ;;

*)
    e2e_fail "unknown case $case_name"
    ;;
esac
