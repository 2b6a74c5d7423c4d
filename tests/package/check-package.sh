#!/usr/bin/env bash
# check-package.sh PACKAGE_DIR VERSION: the .deb of VERSION that cpack wrote
# into PACKAGE_DIR, unpacked into a scratch root, holds what a Debian desktop
# expects: library dependencies and the Wayland plugin recommended, stripped
# programs, a man page per program compressed by gzip -9n, a valid desktop
# entry, icon and AppStream metainfo named by one application ID, the bash and
# zsh completion of korvelctl where those shells look, the copyright and the
# changelog.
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
recommends=$(dpkg-deb -f "$package" Recommends)
[[ $recommends =~ (^|, )qt6-wayland($|[ ,]) ]] || fail "Recommends lacks qt6-wayland: $recommends"
[[ $recommends =~ (^|, )qt6-translations-l10n($|[ ,]) ]] || fail "Recommends lacks qt6-translations-l10n: $recommends"
pass "recommends: $recommends"

programs=("$root"/usr/bin/*)
[ -x "$root/usr/bin/korvel-admin" ] || fail "usr/bin/korvel-admin is missing"
for program in "${programs[@]}"; do
    name=$(basename "$program")
    description=$(file -b "$program")
    [[ $description == *ELF* ]] || fail "usr/bin/$name is not a program: $description"
    [[ $description == *", stripped"* ]] || fail "usr/bin/$name is not stripped: $description"
    page="$root/usr/share/man/man1/$name.1.gz"
    [ -f "$page" ] || fail "usr/bin/$name has no man page usr/share/man/man1/$name.1.gz"
    zcat "$page" | grep -qi "^\.TH \"\?$name\"\? 1 " || fail "the man page of $name does not name it in its .TH line"
    # gzip -n: neither the file's name (flag 0x08) nor its time in the header.
    header=$(od -A n -t x1 -N 8 "$page" | tr -d ' ')
    [[ $header == 1f8b080[0-7]00000000 ]] || fail "$name.1.gz keeps a name or a time stamp: header $header"
done
pass "stripped, each with its man page compressed: ${programs[*]##*/}"

metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "expected one AppStream metainfo in usr/share/metainfo: ${metainfo[*]}"
app_id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "${metainfo[0]}")
[ "$(basename "${metainfo[0]}")" = "$app_id.metainfo.xml" ] || fail "$(basename "${metainfo[0]}") holds the ID $app_id"

desktop_entries=("$root"/usr/share/applications/*.desktop)
[ -f "${desktop_entries[0]}" ] || fail "no desktop entry in usr/share/applications"
for entry in "${desktop_entries[@]}"; do
    output=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $(basename "$entry"): $output"
    [ -z "$output" ] || fail "desktop-file-validate has remarks on $(basename "$entry"): $output"
    [ "$(basename "$entry")" = "$app_id.desktop" ] || fail "$(basename "$entry") is not named by the application ID $app_id"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ "$icon" = "$app_id" ] || fail "$(basename "$entry") names the icon $icon, not $app_id"
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"
    for size in 16 22 24 32 48 64 128 256; do
        picture="$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png"
        [[ $(file -b "$picture" 2>/dev/null) == "PNG image data, $size x $size,"* ]] \
            || fail "no $size x $size PNG for $icon: $(file -b "$picture" 2>&1)"
    done
done
pass "desktop entries valid, icons in every size: ${desktop_entries[*]##*/}"

file=${metainfo[0]}
output=$(appstreamcli validate --no-net --pedantic "$file" 2>&1) || fail "appstreamcli rejects $(basename "$file"): $output"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$file")
[ "$launchable" = "$app_id.desktop" ] || fail "$(basename "$file") launches $launchable, not $app_id.desktop"
for program in "${programs[@]}"; do
    grep -q "<binary>$(basename "$program")</binary>" "$file" || fail "$(basename "$file") does not provide $(basename "$program")"
done
for element in '<url type="homepage">' '<screenshot type="default">' 'korvelctl'; do
    grep -qF "$element" "$file" || fail "$(basename "$file") lacks $element"
done
pass "AppStream metainfo valid, one ID $app_id for it, the desktop entry and the icon"


copyright="$root/usr/share/doc/korvel-admin/copyright"
grep -q '^License: MIT$' "$copyright" 2>/dev/null || fail "usr/share/doc/korvel-admin/copyright does not state the MIT licence"
zcat "$root/usr/share/doc/korvel-admin/changelog.gz" 2>/dev/null | head -1 | grep -qF "korvel-admin ($2)" \
    || fail "usr/share/doc/korvel-admin/changelog.gz does not begin with version $2"
pass "copyright and changelog present"

# Last, as it may skip the zsh part.
"$(dirname "$0")"/check-completions.sh "$root/usr/share/bash-completion/completions/korvelctl" \
    "$root/usr/share/zsh/vendor-completions/_korvelctl" "$root/usr/bin/korvelctl" \
    "$root/usr/share/fish/vendor_completions.d/korvelctl.fish" || exit $?
pass "completions in place for bash, zsh and fish"
