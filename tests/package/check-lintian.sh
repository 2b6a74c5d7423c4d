#!/usr/bin/env bash
# check-lintian.sh PACKAGE_DIR VERSION: lintian finds no error and no warning
# in the .deb of VERSION that cpack wrote into PACKAGE_DIR. The remaining
# informational tags are explained in the README.
# Exits 77 (skipped) when lintian is missing.
set -uo pipefail

[ $# -eq 2 ] || { echo "usage: $0 PACKAGE_DIR VERSION" >&2; exit 1; }
command -v lintian >/dev/null 2>&1 || { echo "SKIP: the lintian check needs lintian"; exit 77; }
packages=("$1"/korvel-admin_"$2"_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || { echo "FAIL: no one korvel-admin $2 package in $1" >&2; exit 1; }
lintian --fail-on error,warning --display-info "${packages[0]}" || { echo "FAIL: lintian has errors or warnings" >&2; exit 1; }
echo "ok: lintian has neither errors nor warnings on $(basename "${packages[0]}")"
