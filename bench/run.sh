#!/usr/bin/env bash
# Runs every benchmark against loopback simulators (and, as root, what needs
# korvel-admin's real destination or addresses of its own inside private
# network namespaces), prints the table of medians and writes it as JSON.
#
# usage: bench/run.sh BUILD_DIR [OUTPUT_JSON] [--xvfb] [korvel-bench options]
#   OUTPUT_JSON defaults to bench/results.json. Options go to korvel-bench
#   (see its --help): --quick is a short run with fewer runs of everything.
#   --xvfb runs the windows on an Xvfb display of their own instead of Qt's
#   offscreen platform.
set -euo pipefail

usage="usage: $0 BUILD_DIR [OUTPUT_JSON] [--xvfb] [korvel-bench options]"
build_dir=$(realpath "${1:?$usage}")
shift
output=$(realpath -m "$(dirname "$0")/results.json")
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    output=$(realpath -m "$1")
    shift
fi
options=()
xvfb=
for option in "$@"; do
    if [ "$option" = --xvfb ]; then xvfb=1; else options+=("$option"); fi
done

# Bring the programs up to date when BUILD_DIR is a CMake build tree.
if [ -f "$build_dir/CMakeCache.txt" ]; then
    cmake --build "$build_dir" --target korvel-bench korvelctl
fi
bench=$build_dir/bench/korvel-bench
[ -x "$bench" ] || { echo "no $bench: build the project in $build_dir first" >&2; exit 2; }

if [ -n "$xvfb" ]; then
    command -v Xvfb >/dev/null || { echo "--xvfb needs Xvfb (package xvfb)" >&2; exit 2; }
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
    sleep 1
    export DISPLAY=$display QT_QPA_PLATFORM=xcb
fi

# Commands in the table are given relative to the source tree.
cd "$(dirname "$0")/.."
"$bench" --output "$output" "${options[@]}"

# korvelctl's row needs a private network namespace of its own, so root.
ctl_runs=5
for option in "${options[@]}"; do
    [ "$option" = --quick ] && ctl_runs=1
done
echo "start-up in instructions, korvel-admin / its form with no handlers (bench/startup-instructions.sh):"
if command -v valgrind >/dev/null && command -v Xvfb >/dev/null; then
    bench/startup-instructions.sh "$build_dir"
else
    echo "skipped: needs valgrind and Xvfb"
fi
echo "korvelctl list, 1,000 devices answering at once (bench/korvelctl-list.sh):"
bench/korvelctl-list.sh "$build_dir" 1000 "$ctl_runs" || [ $? -eq 77 ]
echo "korvelctl suggest past held addresses (bench/suggest.sh):"
bench/suggest.sh "$build_dir" "$ctl_runs" || [ $? -eq 77 ]
echo "korvelctl set --from, 1 device beside fleets of 50, then 1,000 devices (bench/korvelctl-set.sh):"
bench/korvelctl-set.sh "$build_dir" "$ctl_runs" || [ $? -eq 77 ]
