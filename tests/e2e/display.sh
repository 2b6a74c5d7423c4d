# X displays for the real program inside the program's namespace, sourced
# after netns.sh. X clients there reach a display through its socket file in
# /tmp/.X11-unix; the display's abstract socket exists only in the namespace
# it was started in.

E2E_WINDOW_TITLE="Korvel Administrator - v1.0"

e2e_require_x_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || e2e_skip "end-to-end tests of the real program need $tool"
    done
}

# Starts Xvfb in the program's namespace and sets E2E_DISPLAY.
e2e_start_xvfb() {
    local displayfile="$E2E_WORK/display"
    : >"$displayfile"
    e2e_in_program Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 \
        3>"$displayfile" >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_for "Xvfb to start" 10 test -s "$displayfile" || { cat "$E2E_WORK/xvfb.log" >&2; return 1; }
    E2E_DISPLAY=":$(tr -dc 0-9 <"$displayfile")"
}

E2E_LSAN_SUPPRESSIONS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan-x11.supp"

# e2e_x COMMAND...: an X client in the program's namespace, on E2E_DISPLAY.
# Under LeakSanitizer, what the X platform's system libraries keep is not ours.
# The window keeps its place in the scratch directory, not in the user's settings.
# It speaks English whatever the desktop speaks: the cases read its English texts.
e2e_x() {
    [ -d "$E2E_WORK/runtime" ] || mkdir -m 700 "$E2E_WORK/runtime"
    e2e_in_program env DISPLAY="$E2E_DISPLAY" XDG_RUNTIME_DIR="$E2E_WORK/runtime" QT_QPA_PLATFORM=xcb \
        XDG_CONFIG_HOME="$E2E_WORK/config" LC_ALL=C.UTF-8 LANGUAGE= \
        LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$E2E_LSAN_SUPPRESSIONS" "$@"
}

# e2e_start_program COMMAND...: the real program on E2E_DISPLAY; sets E2E_PROGRAM_PID.
e2e_start_program() {
    e2e_x "$@" >"$E2E_WORK/program.log" 2>&1 &
    E2E_PROGRAM_PID=$!
    E2E_PIDS+=("$E2E_PROGRAM_PID")
}

# e2e_ended PID: true once the child PID has ended (gone or a zombie to reap).
e2e_ended() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    # The state follows the command name, which may hold spaces and parentheses.
    stat=${stat##*) }
    [[ $stat == Z* ]]
}

# e2e_close_program CLOSEWINDOW: asks the main window to close, as a window
# manager would, and fails unless the program then ends with status 0.
e2e_close_program() {
    local status
    e2e_x "$1" "$E2E_WINDOW" || e2e_fail "cannot ask the window to close"
    e2e_wait_for "the program to end" 10 e2e_ended "$E2E_PROGRAM_PID" \
        || e2e_fail "the program is still running after its window was asked to close"
    wait "$E2E_PROGRAM_PID"
    status=$?
    [ "$status" -eq 0 ] || { cat "$E2E_WORK/program.log" >&2; e2e_fail "the program ended with status $status"; }
}

# Sets E2E_WINDOW to the main window's id once it is mapped (at most 20 s).
e2e_find_window() {
    E2E_WINDOW=$(e2e_x timeout 20 xdotool search --sync --onlyvisible --name "^$E2E_WINDOW_TITLE\$" 2>/dev/null | head -n 1)
    [ -n "$E2E_WINDOW" ] || { cat "$E2E_WORK/program.log" >&2; return 1; }
}

# e2e_shot FILE: the main window as it is on screen now.
e2e_shot() {
    e2e_x import -window "$E2E_WINDOW" "$1"
}
