#!/usr/bin/env bash
# Runs every libFuzzer target for a bounded time, all at once, each from its
# committed seeds. Fails when any target crashes, breaks an invariant or draws
# a sanitizer report.
#
# usage: tests/fuzz/run.sh BUILD_DIR [SECONDS_PER_TARGET]
#   BUILD_DIR is a tree configured with CC=clang CXX=clang++ -DKORVEL_FUZZ=ON.
set -euo pipefail

build_dir=$(realpath "${1:?usage: $0 BUILD_DIR [SECONDS_PER_TARGET]}")
seconds=${2:-30}
seeds_dir=$(realpath "$(dirname "$0")/corpus")
targets=(fuzz_splittokens fuzz_devicecodec fuzz_serialnumber fuzz_devicelist fuzz_validateip fuzz_ctltext
    fuzz_searchreplies fuzz_confirmation fuzz_ipv6reply fuzz_settingsfile fuzz_ctlcommandline fuzz_admincommandline
    fuzz_simcommandline fuzz_kerneltables fuzz_neighbourtable)

work_dir=$build_dir/fuzz-runs
mkdir -p "$work_dir"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

for target in "${targets[@]}"; do
    binary=$build_dir/tests/fuzz/$target
    [ -x "$binary" ] || { echo "missing $binary (configure with -DKORVEL_FUZZ=ON and build)" >&2; exit 2; }
done

# Side by side, one process each: the phase lasts SECONDS, not SECONDS per target.
pids=()
for target in "${targets[@]}"; do
    binary=$build_dir/tests/fuzz/$target
    # New inputs go to a scratch corpus; the committed seeds stay as they are.
    corpus=$work_dir/$target-corpus
    mkdir -p "$corpus"
    "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=70000 \
        -print_final_stats=1 -artifact_prefix="$work_dir/$target-" \
        "$corpus" "$seeds_dir/$target" >"$work_dir/$target.log" 2>&1 &
    pids+=($!)
done

failed=()
printf '%-20s %8s %14s %10s %8s\n' target seconds executions corpus result
for i in "${!targets[@]}"; do
    target=${targets[i]}
    log=$work_dir/$target.log
    status=0
    wait "${pids[i]}" || status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    units=$(find "$work_dir/$target-corpus" -type f | wc -l)
    if [ "$status" -eq 0 ] && ! grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:' "$log"; then
        result=ok
    else
        result=FAILED
        failed+=("$target")
    fi
    printf '%-20s %8s %14s %10s %8s\n' "$target" "$seconds" "${executions:-?}" "$units" "$result"
done

echo "fuzzing: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
    for target in "${failed[@]}"; do
        echo "== $target (log: $work_dir/$target.log, artifacts: $work_dir/$target-*)" >&2
        tail -n 40 "$work_dir/$target.log" >&2
    done
    exit 1
fi
