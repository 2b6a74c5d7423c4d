#!/usr/bin/env bash
# command-line.sh KORVEL_ADMIN KORVEL_SIM VERSION
# The real program's command line in a private test network, with a simulated
# device listening on port 8001: help, the version, a wrong option, an
# argument and a missing display each give their output and exit status, and
# the device hears nothing. Last, the program started plainly is heard, which
# shows the device would have heard the others, and so is the program started
# with Qt's own options (-platform offscreen and no other display). Exits 77
# (skipped) where the network cannot be built.
set -uo pipefail
here=$(dirname "$0")
source "$here/netns.sh"

[ $# -eq 3 ] || e2e_fail "usage: $0 KORVEL_ADMIN KORVEL_SIM VERSION"
program=$1 simulator=$2 version=$3

e2e_require_namespaces
e2e_create_network 1
e2e_start_device 1 "$simulator" --device "00A1B2,0,${E2E_DEVICE_IPV4[0]},255.255.255.0,$E2E_PROGRAM_IPV4,Reception" \
    || e2e_fail "the simulated device did not start"
device_log="$E2E_WORK/device-1.log"
pass() { echo "ok: $*"; }

# run_case NAME DISPLAY_ENVIRONMENT ARGUMENTS...: runs the program, sets
# status, out and err. The offscreen platform always has a display, so a
# command line that opened the window would be heard.
run_case() {
    local name=$1 environment=$2
    shift 2
    mkdir -p "$E2E_WORK/runtime" && chmod 700 "$E2E_WORK/runtime"
    # shellcheck disable=SC2086 # the environment is a list of assignments
    e2e_in_program env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$E2E_WORK/runtime" \
        XDG_CONFIG_HOME="$E2E_WORK/config" $environment timeout 10 "$program" "$@" >"$E2E_WORK/$name.out" 2>"$E2E_WORK/$name.err"
    status=$?
    out=$(cat "$E2E_WORK/$name.out") err=$(cat "$E2E_WORK/$name.err")
    sleep 0.3 # anything sent has reached the device by now
    if grep -q '^rx ' "$device_log"; then
        e2e_fail "$name: the device received $(grep '^rx ' "$device_log")"
    fi
}

expect() { # NAME WHAT CONDITION...
    local name=$1 what=$2
    shift 2
    "$@" || e2e_fail "$name: $what; status $status, stdout: '$out', stderr: '$err'"
}

for option in --help -h; do
    run_case "help$option" QT_QPA_PLATFORM=offscreen "$option"
    expect "$option" "exit status 0" test "$status" -eq 0
    expect "$option" "a usage line" test "${out%%$'\n'*}" = "Usage: korvel-admin [options]"
    expect "$option" "both options listed" grep -q -- '--version' "$E2E_WORK/help$option.out"
    expect "$option" "nothing on stderr" test -z "$err"
    pass "$option prints the help, exits 0, sends nothing"
done

run_case version QT_QPA_PLATFORM=offscreen --version
expect --version "exit status 0" test "$status" -eq 0
expect --version "the version" test "$out" = "korvel-admin $version"
expect --version "nothing on stderr" test -z "$err"
pass "--version prints 'korvel-admin $version', exits 0, sends nothing"

run_case wrong-option QT_QPA_PLATFORM=offscreen --serach
expect --serach "exit status 2" test "$status" -eq 2
expect --serach "the option named on stderr" grep -q "^korvel-admin: Unknown option 'serach'\.$" "$E2E_WORK/wrong-option.err"
expect --serach "nothing on stdout" test -z "$out"
pass "a wrong option is refused by name with status 2 and sends nothing"

run_case argument QT_QPA_PLATFORM=offscreen devices.txt
expect devices.txt "exit status 2" test "$status" -eq 2
expect devices.txt "the argument named on stderr" grep -q "^korvel-admin: unexpected argument 'devices.txt'" "$E2E_WORK/argument.err"
expect devices.txt "nothing on stdout" test -z "$out"
pass "an argument is refused by name with status 2 and sends nothing"

# With Qt's options too, --help and --version need no display.
run_case qt-version "" -platform xcb -reverse --version
expect "-platform xcb --version" "exit status 0" test "$status" -eq 0
expect "-platform xcb --version" "the version" test "$out" = "korvel-admin $version"
expect "-platform xcb --version" "nothing on stderr" test -z "$err"
pass "-platform xcb -reverse --version, without a display, prints the version, exits 0, sends nothing"

# Qt reads -platform's value only from the next argument: given after '=' it would be ignored.
run_case qt-equals "" -platform=offscreen
expect -platform=offscreen "exit status 2" test "$status" -eq 2
expect -platform=offscreen "the option named on stderr" grep -q "^korvel-admin: Qt does not read the value of '-platform=offscreen'" "$E2E_WORK/qt-equals.err"
pass "-platform=offscreen is refused with status 2 and sends nothing"

# No display at all, and a display that is named but not there.
for environment in "" DISPLAY=:250; do
    run_case no-display "$environment"
    name="no display${environment:+ ($environment)}"
    expect "$name" "exit status 1" test "$status" -eq 1
    expect "$name" "one line on stderr" test "$(wc -l <"$E2E_WORK/no-display.err")" -eq 1
    expect "$name" "the display named as the cause" grep -q '^korvel-admin needs a graphical display: ' "$E2E_WORK/no-display.err"
    expect "$name" "no advice to reinstall" test "${err/Reinstall/}" = "$err"
    pass "$name: '$err', status 1, sends nothing"
done

# The control: started plainly, the program is heard at once.
mkdir -p "$E2E_WORK/runtime"
e2e_in_program env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$E2E_WORK/runtime" XDG_CONFIG_HOME="$E2E_WORK/config" \
    "$program" >"$E2E_WORK/plain.log" 2>&1 &
plain=$!
E2E_PIDS+=("$plain")
e2e_wait_for "the device to hear the plain start" 10 grep -q '^rx ' "$device_log" \
    || e2e_fail "the device did not hear the program started without options: the cases above prove nothing"
pass "started without options, the program is heard by the device"
kill -TERM "$plain" && wait "$plain"

heard_more_than() { [ "$(grep -c '^rx ' "$device_log")" -gt "$1" ]; }

# Qt's own options open the window: with -platform offscreen and neither a
# display nor QT_QPA_PLATFORM, the window is made and searches.
for arguments in "-platform offscreen" "--platform offscreen -style=fusion -reverse --reset-window" \
    "-platform offscreen -qwindowtitle Korvel -style fusion -widgetcount"; do
    before=$(grep -c '^rx ' "$device_log")
    # shellcheck disable=SC2086 # the arguments are a list
    e2e_in_program env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$E2E_WORK/runtime" \
        XDG_CONFIG_HOME="$E2E_WORK/config" "$program" $arguments >"$E2E_WORK/qt-options.log" 2>&1 &
    started=$!
    E2E_PIDS+=("$started")
    e2e_wait_for "the device to hear '$arguments'" 10 heard_more_than "$before" \
        || e2e_fail "'$arguments': the device heard no search; $(cat "$E2E_WORK/qt-options.log")"
    kill -0 "$started" 2>/dev/null || e2e_fail "'$arguments': the program ended; $(cat "$E2E_WORK/qt-options.log")"
    kill -TERM "$started" && wait "$started"
    pass "started with '$arguments', the program opens its window and is heard by the device"
done
