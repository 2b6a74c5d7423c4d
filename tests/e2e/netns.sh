# Private test networks for the end-to-end cases, sourced by their scripts.
#
# The program broadcasts to 255.255.255.255 and its Save reconfigures devices,
# so it only ever runs in namespaces made here: one that holds a bridge, one
# for the program, one per simulated device, each joined to the bridge by a
# veth pair created directly inside the namespaces. Nothing is attached to the
# machine's own interfaces, and every namespace is removed on every exit path,
# also when the script is killed outright (see e2e_start_guard).
#
# Run as a script, it is that guard: netns.sh --guard OWNER_PID SCRATCH_DIR.

E2E_SKIP=77
E2E_LINK=kvl0
E2E_PROGRAM_IPV4=10.77.0.1
E2E_PROGRAM_IPV6=fd77::1
# The workstation network's second link, on a bridge of its own.
E2E_SECOND_LINK=kvl1
E2E_SECOND_PROGRAM_IPV4=10.78.0.1
E2E_SECOND_PROGRAM_IPV6=fd78::1
E2E_ROUTER_IPV4=10.77.0.254
E2E_DEVICE_PORT=8001
# A guard outlives no run by more than this.
E2E_GUARD_LIMIT_S=14400

e2e_skip() {
    echo "SKIP: $*"
    exit "$E2E_SKIP"
}

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# e2e_use_programs BUILD_DIR: sets korvelctl and simulator to that build's programs.
e2e_use_programs() {
    korvelctl=$1/korvelctl/korvelctl
    simulator=$1/tools/korvel-sim/korvel-sim
    [ -x "$korvelctl" ] && [ -x "$simulator" ] || e2e_fail "build korvelctl and korvel-sim in $1 first"
}

# e2e_median NUMBERS...: the middle one in order, the lower of the two middle ones of an even count.
e2e_median() {
    printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'
}

e2e_namespace_exists() {
    ip netns list 2>/dev/null | awk '{print $1}' | grep -qFx -- "$1"
}

# Ends every process inside the namespace (only ours live there) and deletes
# it; its veth ends go with it, and so do their peers.
e2e_remove_namespace() {
    local namespace=$1 pids tries
    e2e_namespace_exists "$namespace" || return 0
    mapfile -t pids < <(ip netns pids "$namespace" 2>/dev/null)
    if [ ${#pids[@]} -gt 0 ]; then
        kill -TERM "${pids[@]}" 2>/dev/null
        for ((tries = 0; tries < 10; tries++)); do
            mapfile -t pids < <(ip netns pids "$namespace" 2>/dev/null)
            [ ${#pids[@]} -eq 0 ] && break
            sleep 0.2
        done
        [ ${#pids[@]} -gt 0 ] && kill -KILL "${pids[@]}" 2>/dev/null
    fi
    ip netns delete "$namespace" 2>/dev/null || true
}

# Removes the namespaces named in LIST, one a line, as far as they exist.
e2e_remove_listed() {
    local list=$1 namespace
    [ -f "$list" ] || return 0
    while read -r namespace; do
        case $namespace in kvl-e2e-[0-9]*-*) e2e_remove_namespace "$namespace" ;; esac
    done <"$list"
}

e2e_cleanup() {
    local status=$?
    trap - EXIT INT TERM
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        kill -TERM "$pid" 2>/dev/null
    done
    e2e_remove_listed "$E2E_WORK/namespaces"
    rm -rf -- "$E2E_WORK"
    exit "$status"
}

# A detached watcher that removes this run's namespaces and scratch directory
# if the script dies without running its trap (SIGKILL, a test timeout). It
# holds none of the script's output streams, so nobody waits for it.
e2e_start_guard() {
    (setsid bash "${BASH_SOURCE[0]}" --guard "$$" "$E2E_WORK" </dev/null >/dev/null 2>&1 &)
}

# Skips (status 77, one line) when private namespaces cannot be made here.
e2e_require_namespaces() {
    [ "$(id -u)" -eq 0 ] || e2e_skip "end-to-end tests need root to build private network namespaces"
    command -v ip >/dev/null 2>&1 || e2e_skip "end-to-end tests need ip (iproute2)"
    local probe="kvl-e2e-$$-probe"
    e2e_namespace_exists "$probe" && e2e_fail "namespace $probe already exists; it is not ours to reuse"
    ip netns add "$probe" 2>/dev/null || e2e_skip "end-to-end tests cannot create network namespaces here"
    ip netns delete "$probe"
}

# e2e_create_network DEVICES
# Sets E2E_PROGRAM_NS, E2E_BRIDGE_NS, E2E_DEVICE_NS (array), E2E_DEVICE_IPV4
# and E2E_DEVICE_IPV6 (arrays, device i at index i-1), E2E_WORK (scratch dir).
e2e_create_network() {
    local devices=$1 i
    if ! [[ $devices =~ ^[0-9]+$ ]] || [ "$devices" -lt 1 ] || [ "$devices" -gt 200 ]; then
        e2e_fail "between 1 and 200 devices, not $devices"
    fi

    e2e_name_network
    for i in $(seq 1 "$devices"); do
        e2e_name_device "10.77.0.$((10 + i))" "fd77::$((10 + i))"
    done
    e2e_begin_network

    e2e_join "$E2E_PROGRAM_NS" p0 "$E2E_PROGRAM_IPV4" "$E2E_PROGRAM_IPV6"
    # The system has no route for the limited broadcast address of its own.
    ip -n "$E2E_PROGRAM_NS" route add 255.255.255.255/32 dev "$E2E_LINK"
    for i in $(seq 1 "$devices"); do
        e2e_join "${E2E_DEVICE_NS[i - 1]}" "d$i" "${E2E_DEVICE_IPV4[i - 1]}" "${E2E_DEVICE_IPV6[i - 1]}"
    done
}

# e2e_create_workstation_network
# A workstation as it is found at a real site: two links, each on a bridge of
# its own, and the default route on the first only, through a router that
# drops what it has no route for. The devices (same variables as above):
#   1  10.77.0.11 on the first link
#   2  10.78.0.12 on the second link
#   3  192.168.5.5/24 on the first link: outside the workstation's subnet, so
#      anything sent to its address goes to the router, which drops it; it
#      reaches the workstation directly, as a factory-set device's answers do
#   4  10.77.0.50 on the first link
#   5  10.77.0.50 on the first link too: the address of device 4
# The program's links are E2E_PROGRAM_LINKS.
e2e_create_workstation_network() {
    e2e_name_network
    e2e_name_device 10.77.0.11 fd77::11
    e2e_name_device 10.78.0.12 fd78::12
    e2e_name_device 192.168.5.5 fd77::13
    e2e_name_device 10.77.0.50 fd77::14
    e2e_name_device 10.77.0.50 fd77::15
    E2E_ROUTER_NS="$E2E_PREFIX-rt"
    e2e_namespace_exists "$E2E_ROUTER_NS" && e2e_fail "namespace $E2E_ROUTER_NS already exists; it is not ours to reuse"
    e2e_begin_network
    e2e_join_program_to_two_links

    e2e_join "$E2E_ROUTER_NS" r0 "$E2E_ROUTER_IPV4" fd77::fe
    ip netns exec "$E2E_ROUTER_NS" sysctl -qw net.ipv4.ip_forward=1 || e2e_fail "cannot make the router forward"
    ip -n "$E2E_PROGRAM_NS" route add default via "$E2E_ROUTER_IPV4" dev "$E2E_LINK"

    e2e_join "${E2E_DEVICE_NS[0]}" d1 "${E2E_DEVICE_IPV4[0]}" "${E2E_DEVICE_IPV6[0]}"
    e2e_add_namespace "${E2E_DEVICE_NS[1]}"
    e2e_connect "${E2E_DEVICE_NS[1]}" d2 "$E2E_LINK" br1 "${E2E_DEVICE_IPV4[1]}" "${E2E_DEVICE_IPV6[1]}"
    e2e_join "${E2E_DEVICE_NS[2]}" d3 "${E2E_DEVICE_IPV4[2]}" "${E2E_DEVICE_IPV6[2]}"
    ip -n "${E2E_DEVICE_NS[2]}" route add 10.77.0.0/24 dev "$E2E_LINK"
    e2e_join "${E2E_DEVICE_NS[3]}" d4 "${E2E_DEVICE_IPV4[3]}" "${E2E_DEVICE_IPV6[3]}"
    e2e_join "${E2E_DEVICE_NS[4]}" d5 "${E2E_DEVICE_IPV4[4]}" "${E2E_DEVICE_IPV6[4]}"
}

# e2e_hold_top_addresses: other hosts on the first link hold the top addresses
# of its network below the router's: 10.77.0.253 and 10.77.0.252 answer ARP.
E2E_HELD_IPV4=(10.77.0.253 10.77.0.252)
e2e_hold_top_addresses() {
    local address
    for address in "${E2E_HELD_IPV4[@]}"; do
        ip -n "$E2E_ROUTER_NS" addr add "$address/24" dev "$E2E_LINK" || e2e_fail "cannot add $address"
    done
}

# The second bridge, and the program on both: its first link on br0, its
# second on br1.
e2e_join_program_to_two_links() {
    ip -n "$E2E_BRIDGE_NS" link add br1 type bridge stp_state 0 mcast_snooping 0
    ip -n "$E2E_BRIDGE_NS" link set br1 up
    e2e_join "$E2E_PROGRAM_NS" p0 "$E2E_PROGRAM_IPV4" "$E2E_PROGRAM_IPV6"
    e2e_connect "$E2E_PROGRAM_NS" p1 "$E2E_SECOND_LINK" br1 "$E2E_SECOND_PROGRAM_IPV4" "$E2E_SECOND_PROGRAM_IPV6"
    E2E_PROGRAM_LINKS="$E2E_LINK $E2E_SECOND_LINK"
}

# Names this run's bridge and program namespaces and empties the device lists.
e2e_name_network() {
    E2E_PREFIX="kvl-e2e-$$"
    E2E_BRIDGE_NS="$E2E_PREFIX-br"
    E2E_PROGRAM_NS="$E2E_PREFIX-prog"
    E2E_PROGRAM_LINKS="$E2E_LINK"
    E2E_DEVICE_NS=()
    E2E_DEVICE_IPV4=()
    E2E_DEVICE_IPV6=()
    E2E_PIDS=()
}

# e2e_name_device IPV4 IPV6: one more device namespace, not made yet.
e2e_name_device() {
    E2E_DEVICE_NS+=("$E2E_PREFIX-d$((${#E2E_DEVICE_NS[@]} + 1))")
    E2E_DEVICE_IPV4+=("$1")
    E2E_DEVICE_IPV6+=("$2")
}

# Refuses namespaces that exist already, sets up the removal on every exit
# path, and makes the bridge namespace with the first bridge.
e2e_begin_network() {
    local namespace
    for namespace in "$E2E_BRIDGE_NS" "$E2E_PROGRAM_NS" "${E2E_DEVICE_NS[@]}"; do
        e2e_namespace_exists "$namespace" && e2e_fail "namespace $namespace already exists; it is not ours to reuse"
    done

    E2E_WORK=$(mktemp -d /tmp/kvl-e2e-$$.XXXXXX) || e2e_fail "cannot make a scratch directory"
    : >"$E2E_WORK/namespaces"
    # Every program started from here on keeps its journal of changes in the scratch folder, never the user's.
    export XDG_STATE_HOME="$E2E_WORK/state"
    trap e2e_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    e2e_start_guard

    e2e_add_namespace "$E2E_BRIDGE_NS"
    ip -n "$E2E_BRIDGE_NS" link add br0 type bridge stp_state 0 mcast_snooping 0
    ip -n "$E2E_BRIDGE_NS" link set br0 up
}

# Listed before it exists, so that no exit path can miss it.
e2e_add_namespace() {
    echo "$1" >>"$E2E_WORK/namespaces"
    ip netns add "$1" || e2e_fail "cannot create the namespace $1"
    ip -n "$1" link set lo up
}

# e2e_join NAMESPACE BRIDGE_PORT IPV4 IPV6: a new namespace on the first bridge.
e2e_join() {
    e2e_add_namespace "$1"
    e2e_connect "$1" "$2" "$E2E_LINK" br0 "$3" "$4"
}

# e2e_connect NAMESPACE BRIDGE_PORT INTERFACE BRIDGE IPV4 IPV6: joins an
# existing namespace to BRIDGE through its INTERFACE, with a /24 and a /64.
# Both veth ends are created inside namespaces, never in the machine's own.
e2e_connect() {
    local namespace=$1 port=$2 interface=$3 bridge=$4 ipv4=$5 ipv6=$6
    ip -n "$E2E_BRIDGE_NS" link add "$port" type veth peer name "$interface" netns "$namespace" \
        || e2e_fail "cannot create the veth pair for $namespace"
    ip -n "$E2E_BRIDGE_NS" link set "$port" master "$bridge" up
    ip -n "$namespace" addr add "$ipv4/24" dev "$interface"
    # nodad: usable at once, so the web listeners can bind and be probed.
    ip -n "$namespace" addr add "$ipv6/64" dev "$interface" nodad
    ip -n "$namespace" link set "$interface" up
}

# e2e_in_program COMMAND...: runs COMMAND in the program's namespace, marked so
# that the test programs know they are where they may broadcast, and on which links.
e2e_in_program() {
    ip netns exec "$E2E_PROGRAM_NS" \
        env KORVEL_E2E_NETNS="$E2E_PROGRAM_NS" KORVEL_E2E_LINK="$E2E_PROGRAM_LINKS" "$@"
}

# e2e_start_device INDEX SIMULATOR ARGUMENTS...: korvel-sim as the device at
# INDEX (1-based), listening on port 8001 of every address of its namespace, so
# it hears the broadcasts. Its log is E2E_WORK/device-INDEX.log.
e2e_start_device() {
    local index=$1 simulator=$2
    shift 2
    local log="$E2E_WORK/device-$index.log"
    ip netns exec "${E2E_DEVICE_NS[index - 1]}" "$simulator" --listen "0.0.0.0:$E2E_DEVICE_PORT" "$@" \
        >"$log" 2>"$E2E_WORK/device-$index.err" &
    E2E_PIDS+=($!)
    e2e_wait_for "device $index to listen" 10 grep -q '^ready ' "$log" \
        || { cat "$E2E_WORK/device-$index.err" >&2; return 1; }
}

# e2e_start_sample_devices SIMULATOR DELAY_MS: three devices in the first three
# device namespaces, answering a search DELAY_MS after it in this order, 100 ms
# apart. All three have a web interface on IPv4; the first two also on IPv6
# and answer the IPv6 query, the third does not.
e2e_start_sample_devices() {
    local simulator=$1 delay=$2 i id
    local names=("Reception" "Server room" "Warehouse gate") dhcp=(0 1 0)
    for i in 1 2 3; do
        id="00A1B$((i + 1))"
        local arguments=(--device "$id,${dhcp[i - 1]},${E2E_DEVICE_IPV4[i - 1]},255.255.255.0,$E2E_PROGRAM_IPV4,${names[i - 1]}"
            --web "$id=${E2E_DEVICE_IPV4[i - 1]}" --reply-delay $((delay + (i - 1) * 100)))
        [ "$i" -lt 3 ] && arguments+=(--ipv6 "$id=${E2E_DEVICE_IPV6[i - 1]}" --web "$id=${E2E_DEVICE_IPV6[i - 1]}")
        e2e_start_device "$i" "$simulator" "${arguments[@]}" || return 1
    done
}

# e2e_wait_for WHAT SECONDS COMMAND...: polls COMMAND every 0.1 s, at most SECONDS.
e2e_wait_for() {
    local what=$1 seconds=$2 tries
    shift 2
    for ((tries = seconds * 10; tries > 0; tries--)); do
        "$@" && return 0
        sleep 0.1
    done
    echo "timed out after ${seconds}s waiting for $what" >&2
    return 1
}

if [ "${1:-}" = "--guard" ] && [ "${BASH_SOURCE[0]}" = "$0" ]; then
    owner=$2 work=$3
    case $work in /tmp/kvl-e2e-[0-9]*.*) ;; *) exit 2 ;; esac
    for ((waited = 0; waited < E2E_GUARD_LIMIT_S; waited++)); do
        kill -0 "$owner" 2>/dev/null || break
        sleep 1
    done
    e2e_remove_listed "$work/namespaces"
    rm -rf -- "$work"
fi
