#!/usr/bin/env bash
# installed-program.sh PACKAGE_DIR VERSION
# The Debian package of VERSION, unpacked into a scratch root as dpkg would
# install it, holds a program that runs: its --version, inside a private test
# network, prints VERSION. Exits 77 (skipped) where the network cannot be built.
set -uo pipefail
here=$(dirname "$0")
source "$here/netns.sh"

[ $# -eq 2 ] || e2e_fail "usage: $0 PACKAGE_DIR VERSION"
packages=("$1"/korvel-admin_"$2"_*.deb)
[ -f "${packages[0]}" ] || e2e_fail "no korvel-admin $2 package in $1"

e2e_require_namespaces
command -v dpkg >/dev/null 2>&1 || e2e_skip "the installed program's test needs dpkg"
e2e_create_network 1

root="$E2E_WORK/root"
dpkg -x "${packages[0]}" "$root" || e2e_fail "dpkg -x cannot install ${packages[0]}"
out=$(e2e_in_program "$root/usr/bin/korvel-admin" --version 2>&1)
status=$?
[ "$status" -eq 0 ] || e2e_fail "the installed program's --version ended with status $status: $out"
[ "$out" = "korvel-admin $2" ] || e2e_fail "the installed program's --version printed '$out'"
echo "ok: installed from $(basename "${packages[0]}"), usr/bin/korvel-admin --version prints '$out'"
