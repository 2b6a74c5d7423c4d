#!/usr/bin/env bash
# Runs every benchmark against loopback simulators (and korvel-admin itself
# inside a private network namespace when run as root), prints the table of
# medians and writes it as JSON.
#
# usage: bench/run.sh BUILD_DIR [OUTPUT_JSON] [korvel-bench options, see --help]
#   OUTPUT_JSON defaults to bench/results.json; --quick gives a short smoke run.
set -euo pipefail

usage="usage: $0 BUILD_DIR [OUTPUT_JSON] [korvel-bench options]"
build_dir=$(realpath "${1:?$usage}")
shift
output=$(realpath -m "${1:-$(dirname "$0")/results.json}")
[ $# -gt 0 ] && shift

# Bring the programs up to date when BUILD_DIR is a CMake build tree.
if [ -f "$build_dir/CMakeCache.txt" ]; then
    cmake --build "$build_dir" --target korvel-bench
fi
bench=$build_dir/bench/korvel-bench
[ -x "$bench" ] || { echo "no $bench: build the project in $build_dir first" >&2; exit 2; }

# Commands in the table are given relative to the source tree.
cd "$(dirname "$0")/.."
exec "$bench" --output "$output" "$@"
