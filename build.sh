#!/usr/bin/env bash
# Sets up a Debian 12 machine for Korvel Administrator, builds it, and then
# runs the program, the whole test suite, the demo or the benchmarks.
set -euo pipefail
cd "$(dirname "$0")"

BUILD_PACKAGES=(cmake ninja-build g++ git qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core)
TEST_PACKAGES=(clang libclang-rt-14-dev iproute2 xvfb xdotool x11-utils libx11-dev imagemagick)

usage() {
    echo "usage: $0 run | test | demo | bench" >&2
    exit 2
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() { # build-dir cmake-options...
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}

run_tests() {
    build build
    ctest --test-dir build --output-on-failure --parallel "$(nproc)"

    echo "== The suite again under AddressSanitizer and UndefinedBehaviorSanitizer"
    build build-sanitize -DKORVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)"

    echo "== Fuzzing: each target for ${FUZZ_SECONDS:-60} s from its seeds"
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKORVEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build-fuzz --target korvel-fuzzers --parallel "$(nproc)"
    tests/fuzz/run.sh build-fuzz "${FUZZ_SECONDS:-60}"
}

case "${1:-}" in
run)
    install_missing "${BUILD_PACKAGES[@]}"
    build build
    exec build/app/korvel-admin
    ;;
test)
    install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    run_tests
    ;;
demo)
    # Three simulated devices in a private network namespace: needs root, touches no real network.
    install_missing "${BUILD_PACKAGES[@]}" iproute2 xvfb xdotool x11-utils imagemagick
    build build
    as_root env DISPLAY="${DISPLAY:-}" XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}" \
        tests/e2e/demo.sh build/app/korvel-admin build/tools/korvel-sim/korvel-sim \
        build/tests/e2e/e2e_closewindow build/korvel-demo.png
    ;;
bench)
    install_missing "${BUILD_PACKAGES[@]}" iproute2
    build build
    bench/run.sh build "${2:-bench/results.json}"
    ;;
*) usage ;;
esac
