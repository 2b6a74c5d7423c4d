#!/usr/bin/env bash
# check-hardening.sh PROGRAM...: hardening-check (devscripts) finds every
# hardening feature in each PROGRAM: PIE, the stack protector, fortified
# functions, full RELRO with immediate binding. Not control-flow protection:
# Debian 12's C start files carry no CET property, so the linker marks no
# program with it, whatever the compiler adds.
# A program none of whose calls the compiler can fortify (no buffer size it
# knows; hardening-check -v lists them as unprotected) passes the fortify row:
# the callers check that it was compiled with _FORTIFY_SOURCE=2.
# Exits 77 (skipped) when hardening-check is missing.
set -uo pipefail

[ $# -ge 1 ] || { echo "usage: $0 PROGRAM..." >&2; exit 1; }
command -v hardening-check >/dev/null 2>&1 || { echo "SKIP: the hardening check needs hardening-check (devscripts)"; exit 77; }
for program in "$@"; do
    report=$(hardening-check --verbose --nocfprotection "$program" 2>&1)
    failures=$(grep -E ': no|: unknown' <<<"$report" | grep -v -e 'Stack clash protection: unknown' -e 'Control flow integrity')
    if [ "$failures" = " Fortify Source functions: no, only unprotected functions found!" ]; then
        echo "note: $(basename "$program") has no call the compiler could fortify:" \
            "$(sed -n 's/^\tunprotected: //p' <<<"$report" | paste -sd' ')"
        failures=
    fi
    [ -z "$failures" ] || { echo "FAIL: hardening-check on $program:"; echo "$report"; exit 1; } >&2
    echo "ok: hardening-check passes on $(basename "$program")"
done
