#!/usr/bin/env bash
# check-package.sh PACKAGE_DIR VERSION: the .deb of VERSION that cpack wrote
# into PACKAGE_DIR, unpacked into a scratch root, holds what a Debian desktop
# expects: library dependencies, stripped programs, a valid desktop entry and
# AppStream metainfo, the icon theme's sizes, a man page per program, the
# copyright.
# Exits 77 (skipped) when a tool it needs is missing.
set -uo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
pass() { echo "ok: $*"; }

[ $# -eq 2 ] || fail "usage: $0 PACKAGE_DIR VERSION"
for tool in dpkg-deb file desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: the package check needs $tool"; exit 77; }
done

packages=("$1"/korvel-admin_"$2"_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "expected one korvel-admin $2 package in $1, found: ${packages[*]}"
package=${packages[0]}
root=$(mktemp -d /tmp/kvl-package.XXXXXX) || fail "cannot make a scratch directory"
trap 'rm -rf -- "$root"' EXIT
dpkg-deb -x "$package" "$root" || fail "dpkg-deb cannot unpack $package"
pass "unpacked $(basename "$package")"

depends=$(dpkg-deb -f "$package" Depends)
for library in libc6 libqt6core6 libqt6network6 libqt6widgets6; do
    [[ $depends =~ (^|, )$library[\ ,] ]] || [[ $depends =~ (^|, )$library$ ]] \
        || fail "Depends lacks $library: $depends"
done
pass "dependencies found by shlibdeps: $depends"

programs=("$root"/usr/bin/*)
[ -x "$root/usr/bin/korvel-admin" ] || fail "usr/bin/korvel-admin is missing"
for program in "${programs[@]}"; do
    name=$(basename "$program")
    description=$(file -b "$program")
    [[ $description == *ELF* ]] || fail "usr/bin/$name is not a program: $description"
    [[ $description == *", stripped"* ]] || fail "usr/bin/$name is not stripped: $description"
    page="$root/usr/share/man/man1/$name.1"
    [ -f "$page.gz" ] && page=$page.gz
    [ -f "$page" ] || fail "usr/bin/$name has no man page usr/share/man/man1/$name.1"
    zcat -f "$page" | grep -qi "^\.TH \"\?$name\"\? 1 " || fail "the man page of $name does not name it in its .TH line"
done
pass "stripped, each with its man page: ${programs[*]##*/}"

desktop_entries=("$root"/usr/share/applications/*.desktop)
[ -f "${desktop_entries[0]}" ] || fail "no desktop entry in usr/share/applications"
for entry in "${desktop_entries[@]}"; do
    output=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $(basename "$entry"): $output"
    [ -z "$output" ] || fail "desktop-file-validate has remarks on $(basename "$entry"): $output"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"
    for size in 16 22 24 32 48 64 128 256; do
        picture="$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png"
        [[ $(file -b "$picture" 2>/dev/null) == "PNG image data, $size x $size,"* ]] \
            || fail "no $size x $size PNG for $icon: $(file -b "$picture" 2>&1)"
    done
done
pass "desktop entries valid, icons in every size: ${desktop_entries[*]##*/}"

metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "no AppStream metainfo in usr/share/metainfo"
for file in "${metainfo[@]}"; do
    output=$(appstreamcli validate --no-net --pedantic "$file" 2>&1) \
        || fail "appstreamcli rejects $(basename "$file"): $output"
    launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$file")
    [ -f "$root/usr/share/applications/$launchable" ] || fail "$(basename "$file") launches $launchable, which is not installed"
done
pass "AppStream metainfo valid: ${metainfo[*]##*/}"

copyright="$root/usr/share/doc/korvel-admin/copyright"
grep -q '^License: MIT$' "$copyright" 2>/dev/null || fail "usr/share/doc/korvel-admin/copyright does not state the MIT licence"
pass "copyright file present"
