#!/usr/bin/env bash
# check-lintian.sh PACKAGE_DIR VERSION: lintian --pedantic finds no error, no
# warning and no pedantic tag in the binary build of VERSION that
# dpkg-buildpackage wrote into PACKAGE_DIR (its .changes, every package it
# names). What debian/*.lintian-overrides hides, each with its reason, is shown.
# Exits 77 (skipped) when lintian is missing.
set -uo pipefail

[ $# -eq 2 ] || { echo "usage: $0 PACKAGE_DIR VERSION" >&2; exit 1; }
command -v lintian >/dev/null 2>&1 || { echo "SKIP: the lintian check needs lintian"; exit 77; }
changes=("$1"/korvel-admin_"$2"_*.changes)
[ ${#changes[@]} -eq 1 ] && [ -f "${changes[0]}" ] || { echo "FAIL: no one korvel-admin $2 .changes in $1" >&2; exit 1; }
lintian --pedantic --display-info --show-overrides --fail-on error,warning,pedantic "${changes[0]}" ||
    { echo "FAIL: lintian has errors, warnings or pedantic tags" >&2; exit 1; }
echo "ok: lintian --pedantic has neither errors, warnings nor pedantic tags on $(basename "${changes[0]}")"
