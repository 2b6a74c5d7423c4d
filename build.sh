#!/usr/bin/env bash
# Sets up a Debian 12 machine for Korvel Administrator, builds it, and then
# runs the program, the whole test suite, the demo or the benchmarks, or
# builds and installs the Debian package. ./build.sh help says more.
set -euo pipefail
cd "$(dirname "$0")"

BUILD_PACKAGES=(cmake ninja-build g++ git qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools libgl-dev
    libx11-dev dpkg-dev ccache fonts-dejavu-core)
PACKAGE_PACKAGES=(dpkg-dev debhelper devscripts file lintian)
TEST_PACKAGES=(clang libclang-rt-14-dev libtsan2 clang-format iproute2 procps xvfb xdotool x11-utils imagemagick
    desktop-file-utils appstream bash-completion zsh fish qt6ct qt6-translations-l10n
    at-spi2-core python3-pyatspi dbus-daemon dbus-bin ansible-core ieee-data "${PACKAGE_PACKAGES[@]}")
DEMO_PACKAGES=(iproute2 procps xvfb xdotool x11-utils imagemagick)
FUZZ_SECONDS=${FUZZ_SECONDS:-60}

# wrap LABEL WORDS...: LABEL and WORDS as lines of the help text's right column.
wrap() {
    echo "$*" | fold -s -w 57 | sed -e 's/ *$//' -e '2,$s/^/                     /'
}

usage() {
    cat <<EOF
usage: ./build.sh COMMAND [OPTIONS...]

Each command first installs the Debian packages it needs that are missing
(with apt-get, through sudo when you are not root), then builds in build/.
Times are for a first run on a 16-core machine, packages already installed.

  run [OPTIONS...]   Build korvel-admin alone and start it; OPTIONS go to the
                     program (run --help). About 20 seconds.
                     The program broadcasts on your network as soon as its
                     window opens: start it only where you administer devices.
                     $(wrap Installs: "${BUILD_PACKAGES[@]}")
  test               What CI runs: the format check; the suite, the suite
                     under AddressSanitizer and UndefinedBehaviorSanitizer,
                     the libraries' suites under ThreadSanitizer and the
                     fuzzers built side by side, warnings as errors; then, in
                     a fresh network namespace with only loopback, every test
                     with CTest, the suite again under AddressSanitizer and
                     UndefinedBehaviorSanitizer and the libraries' suites
                     under ThreadSanitizer, while each fuzz target runs
                     FUZZ_SECONDS seconds (now $FUZZ_SECONDS), all at once.
                     About 3 minutes.
                     The end-to-end tests need root; without it they are
                     skipped, and the summary names each skipped test and why.
                     $(wrap Also installs: "${TEST_PACKAGES[@]}")
  demo               Three simulated devices in a private network namespace,
                     shown on your display or saved as build/korvel-demo.png.
                     Needs root; touches no real network. About 70 seconds.
                     $(wrap Also installs: "${DEMO_PACKAGES[@]}")
  screenshot         The demo under Xvfb, whatever display you have, saved
                     as docs/screenshot.png, the README's picture of the
                     window. Needs root; touches no real network.
                     About 70 seconds. Installs what demo installs.
  bench [OPTIONS...] The benchmarks, in a fresh network namespace with only
                     loopback; OPTIONS go to bench/run.sh (e.g. --quick).
                     About 4 minutes. Also installs: iproute2 valgrind xvfb
  package            Build the Debian packages korvel-admin, korvelctl and
                     korvel-sim in build/package/ with dpkg-buildpackage,
                     from a copy of the tree. About 50 seconds.
                     $(wrap Also installs: "${PACKAGE_PACKAGES[@]}")
  install            Build the packages and install them with apt-get (as
                     root).
  uninstall          Remove the installed packages (as root).
  help               This text.

Environment: FUZZ_SECONDS, seconds of the fuzz targets in "test" (default 60).
One test alone: ctest --test-dir build -R NAME --output-on-failure
EOF
}

# as_root COMMAND...: runs COMMAND as root, through sudo when there is one;
# otherwise says what to run as root instead.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "This step needs root, and sudo is not installed. As root, run:" >&2
        echo "    ${ROOT_HINT:-$(printf '%q ' "$@")}" >&2
        exit 1
    fi
}

install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "Installing: ${missing[*]}"
    local ROOT_HINT="apt-get update && apt-get install --no-install-recommends ${missing[*]}"
    ROOT_HINT+=$'\n'"and then run ./build.sh $COMMAND again."
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure() { # build-dir cmake-options...
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# The one tree of the product, build/, compiles as debian/rules does: Debian's hardening flags and
# dpkg-buildflags' -O2 -g (not the sanitizer and fuzzer trees). ccache keeps a rebuild short.
configure_product() { # cmake-options...
    local flags=(env DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags)
    configure build -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DCMAKE_CXX_FLAGS="$("${flags[@]}" --get CXXFLAGS) $("${flags[@]}" --get CPPFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$("${flags[@]}" --get LDFLAGS)" "$@"
}

build_product() { # cmake-options...
    configure_product "$@"
    cmake --build build --parallel "$(nproc)"
}

# Our C++ files, as the committed .clang-format wants them.
check_format() {
    local files=() file unformatted=()
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
    else
        mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
    fi
    for file in "${files[@]}"; do
        [ -f "$file" ] || continue
        clang-format-14 --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
    done
    if [ ${#unformatted[@]} -eq 0 ]; then
        echo "All ${#files[@]} C++ files are formatted."
        return 0
    fi
    echo "Not formatted as .clang-format says (${#unformatted[@]} of ${#files[@]}; fix with clang-format-14 -i FILE):"
    printf '    %s\n' "${unformatted[@]}"
    return 1
}

# report_skips JUNIT_FILE: every skipped test (and every skipped Qt Test
# function) with its reason, which CTest does not show.
report_skips() {
    awk '
        function unescape(s) {
            gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
            gsub(/&amp;/, "\\&", s)
            return s
        }
        /<testcase / {
            match($0, /name="[^"]*"/)
            name = unescape(substr($0, RSTART + 6, RLENGTH - 7))
            notrun = $0 ~ /status="notrun"/
            reasons = 0
            why = ""
        }
        /<skipped message="/ {
            match($0, /message="[^"]*"/)
            why = unescape(substr($0, RSTART + 9, RLENGTH - 10))
        }
        /<system-out>/ { output = 1; sub(/.*<system-out>/, "") }
        output && /^SKIP/ { lines[++count] = name ": " unescape($0); reasons++ }
        /<\/system-out>/ { output = 0 }
        /<\/testcase>/ && notrun && !reasons { lines[++count] = name ": not run (" why ")" }
        END {
            if (!count) { print "No test was skipped."; exit }
            print "Skipped (" count "):"
            for (i = 1; i <= count; i++) print "    " lines[i]
        }' "$1"
}

# ctest_with_summary BUILD_DIR [ENV...]: the suite, then what it skipped.
ctest_with_summary() {
    local dir=$1 status=0
    shift
    env "$@" ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" \
        --output-junit "$PWD/$dir/ctest-results.xml" || status=$?
    report_skips "$dir/ctest-results.xml"
    return "$status"
}

# isolated COMMAND...: COMMAND in a fresh network namespace that has only loopback (which starts down), so
# nothing it sends can reach a real network. The end-to-end tests build their private networks inside it.
isolated() {
    local unshare=(unshare --net)
    [ "$(id -u)" -eq 0 ] || unshare=(unshare --user --map-root-user --net)
    "${unshare[@]}" -- sh -c 'ip link set lo up && exec "$@"' isolated "$@"
}

# build_trees DIR[:TARGET]...: the trees side by side, each logging to DIR/build.log; a failed one prints its log.
build_trees() {
    local tree pids=() dirs=() i status=0
    for tree in "$@"; do
        dirs+=("${tree%%:*}")
        local target=()
        [ "${tree#*:}" = "$tree" ] || target=(--target "${tree#*:}")
        cmake --build "${tree%%:*}" "${target[@]}" --parallel "$(nproc)" >"${tree%%:*}/build.log" 2>&1 &
        pids+=($!)
    done
    for i in "${!pids[@]}"; do
        if ! wait "${pids[i]}"; then
            echo "FAILED: building ${dirs[i]}:" >&2
            cat "${dirs[i]}/build.log" >&2
            status=1
        fi
    done
    return "$status"
}

# took SINCE: the seconds from SINCE (a value of $SECONDS) to now.
took() {
    echo "($((SECONDS - $1)) s)"
}

run_tests() {
    local format=0 started=$SECONDS
    echo "== Format"
    check_format || format=1

    echo "== Building the suite, the suite under AddressSanitizer and UndefinedBehaviorSanitizer, the libraries'" \
        "suites under ThreadSanitizer, and the fuzzers"
    configure_product -DKORVEL_WERROR=ON
    configure build-sanitize -DKORVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DKORVEL_WERROR=ON
    configure build-tsan -DKORVEL_TSAN=ON -DKORVEL_WERROR=ON
    CC=clang CXX=clang++ configure build-fuzz -DKORVEL_FUZZ=ON -DKORVEL_WERROR=ON
    build_trees build build-sanitize build-tsan:korvel-tests build-fuzz:korvel-fuzzers
    echo "built without a warning $(took "$started")"

    # Installed and built above: from here on nothing needs the network, and nothing can reach one.
    local suites=0
    isolated ./build.sh isolated-suites || suites=1

    if [ "$format" -ne 0 ]; then
        echo "FAILED: the format check (see the top of this output)" >&2
    fi
    if [ "$suites" -ne 0 ]; then
        echo "FAILED: a test or a fuzz target (see above) $(took "$started")" >&2
    fi
    [ "$format" -eq 0 ] && [ "$suites" -eq 0 ] || return 1
    echo "== All passed $(took "$started")"
}

# What run_tests runs inside its private network namespace.
run_isolated_suites() {
    local status=0 fuzz=0 started=$SECONDS fuzzing
    # The fuzzers take a core each for FUZZ_SECONDS while the suites run, at a lower priority so that the
    # suites keep their pace; their table comes last.
    nice -n 10 tests/fuzz/run.sh build-fuzz "$FUZZ_SECONDS" >build-fuzz/fuzz.log 2>&1 &
    fuzzing=$!

    echo "== The suite"
    ctest_with_summary build || status=1
    echo "== The suite $(took "$started")"

    started=$SECONDS
    echo "== The suite again under AddressSanitizer and UndefinedBehaviorSanitizer"
    ctest_with_summary build-sanitize ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ||
        status=1
    echo "== The suite under the sanitizers $(took "$started")"

    started=$SECONDS
    echo "== The libraries' suites under ThreadSanitizer"
    # A report fails the test: TSan ends the process with status 66.
    ctest_with_summary build-tsan \
        TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp" || status=1
    echo "== The libraries' suites under ThreadSanitizer $(took "$started")"

    started=$SECONDS
    echo "== Fuzzing: each target for $FUZZ_SECONDS s from its seeds, all at once, beside the suites"
    wait "$fuzzing" || fuzz=1
    cat build-fuzz/fuzz.log
    echo "== Fuzzing: waited $(took "$started") after the suites"
    [ "$fuzz" -eq 0 ] || status=1
    return "$status"
}

make_package() {
    local built
    built=$(tools/build-debs.sh build/package)
    mapfile -t PACKAGES <<<"$built"
    printf 'Package: %s\n' "${PACKAGES[@]}"
}

# run_demo DISPLAY: the demo on that X display, or under Xvfb saving build/korvel-demo.png when it is empty.
run_demo() {
    ROOT_HINT="./build.sh $COMMAND" as_root env DISPLAY="$1" XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}" \
        tests/e2e/demo.sh build/app/korvel-admin build/tools/korvel-sim/korvel-sim \
        build/tools/demo/korvel-closewindow build/korvel-demo.png
}

COMMAND=${1:-help}
[ $# -gt 0 ] && shift
case $COMMAND in
run)
    install_missing "${BUILD_PACKAGES[@]}"
    configure_product
    cmake --build build --target korvel-admin --parallel "$(nproc)"
    exec build/app/korvel-admin "$@"
    ;;
test)
    [ $# -eq 0 ] || { echo "test takes no options; one test alone: ctest --test-dir build -R NAME" >&2; exit 2; }
    install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    run_tests
    ;;
isolated-suites)
    # ./build.sh test runs this in its private network namespace once everything is built.
    if ip -o link show | grep -qv ': lo:'; then
        echo "isolated-suites runs only where loopback is the one interface: use ./build.sh test" >&2
        exit 2
    fi
    run_isolated_suites
    ;;
demo)
    # Three simulated devices in a private network namespace: needs root, touches no real network.
    install_missing "${BUILD_PACKAGES[@]}" "${DEMO_PACKAGES[@]}"
    build_product
    run_demo "${DISPLAY:-}"
    ;;
screenshot)
    # The demo's picture of the window, never one from a desktop of the caller's: the demo runs under Xvfb.
    install_missing "${BUILD_PACKAGES[@]}" "${DEMO_PACKAGES[@]}"
    build_product
    rm -f build/korvel-demo.png
    run_demo ""
    cp build/korvel-demo.png docs/screenshot.png
    echo "Saved docs/screenshot.png"
    ;;
bench)
    install_missing "${BUILD_PACKAGES[@]}" iproute2 valgrind xvfb
    build_product
    isolated bench/run.sh build "$@"
    ;;
package)
    install_missing "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
    make_package
    echo "Install them with: sudo apt-get install ${PACKAGES[*]}"
    ;;
install)
    install_missing "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
    make_package
    ROOT_HINT="apt-get install ${PACKAGES[*]}" as_root apt-get install -y --reinstall "${PACKAGES[@]}"
    ;;
uninstall)
    ROOT_HINT="apt-get remove korvel-admin korvelctl korvel-sim" as_root apt-get remove -y korvel-admin korvelctl korvel-sim
    ;;
help | --help | -h)
    usage
    ;;
*)
    echo "unknown command: $COMMAND" >&2
    usage >&2
    exit 2
    ;;
esac
