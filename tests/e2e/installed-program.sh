#!/usr/bin/env bash
# installed-program.sh PACKAGE_DIR VERSION ROOT
# The Debian packages korvel-admin, korvelctl and korvel-sim of VERSION,
# unpacked into ROOT as dpkg would install them (ROOT is emptied first), hold
# programs that run: their --version, inside a private test network, prints
# VERSION. ROOT is then where debian/tests run them from (KORVEL_ROOT).
# Exits 77 (skipped) where the network cannot be built.
set -uo pipefail
here=$(dirname "$0")
source "$here/netns.sh"

[ $# -eq 3 ] || e2e_fail "usage: $0 PACKAGE_DIR VERSION ROOT"
command -v dpkg >/dev/null 2>&1 || e2e_skip "the installed programs' test needs dpkg"
root=$3
rm -rf -- "$root" && mkdir -p "$root" || e2e_fail "cannot make $root"
for name in korvel-admin korvelctl korvel-sim; do
    packages=("$1/${name}_$2"_*.deb)
    [ -f "${packages[0]}" ] || e2e_fail "no $name $2 package in $1"
    dpkg -x "${packages[0]}" "$root" || e2e_fail "dpkg -x cannot install ${packages[0]}"
done

e2e_require_namespaces
e2e_create_network 1
for program in korvel-admin korvelctl; do
    out=$(e2e_in_program "$root/usr/bin/$program" --version 2>&1)
    status=$?
    [ "$status" -eq 0 ] || e2e_fail "the installed $program --version ended with status $status: $out"
    [ "$out" = "$program $2" ] || e2e_fail "the installed $program --version printed '$out'"
    echo "ok: unpacked into $root, usr/bin/$program --version prints '$out'"
done
