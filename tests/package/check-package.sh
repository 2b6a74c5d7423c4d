#!/usr/bin/env bash
# check-package.sh PACKAGE_DIR VERSION: the packages korvel-admin, korvelctl
# and korvel-sim of VERSION that dpkg-buildpackage wrote into PACKAGE_DIR,
# unpacked into a scratch root, hold what a Debian system expects: library
# dependencies from dh_shlibdeps (no Qt GUI or Widgets library for korvelctl
# and korvel-sim), the recommendations, stripped and hardened programs, a man
# page per program compressed by gzip -9n and dated as the changelog's newest
# entry, a valid desktop entry, icon and AppStream metainfo named by one
# application ID, the bash and zsh completion of korvelctl where those shells
# look, the demo, and in each package's doc folder the copyright, the
# changelog and the README (korvelctl also its example settings file).
# Exits 77 (skipped) when a tool it needs is missing.
set -uo pipefail
here=$(dirname "$0")

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
pass() { echo "ok: $*"; }

[ $# -eq 2 ] || fail "usage: $0 PACKAGE_DIR VERSION"
for tool in dpkg-deb file readelf desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: the package check needs $tool"; exit 77; }
done

root=$(mktemp -d /tmp/kvl-package.XXXXXX) || fail "cannot make a scratch directory"
trap 'rm -rf -- "$root"' EXIT
declare -A package
for name in korvel-admin korvelctl korvel-sim; do
    found=("$1/${name}_$2"_*.deb)
    [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "expected one $name $2 package in $1, found: ${found[*]}"
    package[$name]=${found[0]}
    mkdir "$root/$name" && dpkg-deb -x "${found[0]}" "$root/$name" || fail "dpkg-deb cannot unpack ${found[0]}"
done
pass "unpacked ${package[*]##*/}"

# field NAME FIELD: the field of the package's control file, one item a line, without version constraints.
field() {
    dpkg-deb -f "${package[$1]}" "$2" | tr ',' '\n' | sed -e 's/(.*)//' -e 's/^ *//' -e 's/ *$//' | sed '/^$/d'
}
# expect_items NAME FIELD WANTED UNWANTED: the field names every item of WANTED and none of UNWANTED.
expect_items() {
    local items item
    items=$(field "$1" "$2")
    for item in $3; do
        grep -qx "$item" <<<"$items" || fail "$1's $2 lacks $item: $(paste -sd' ' <<<"$items")"
    done
    for item in $4; do
        grep -qx "$item" <<<"$items" && fail "$1's $2 names $item: $(paste -sd' ' <<<"$items")"
    done
    pass "$1's $2: $(paste -sd' ' <<<"$items")"
}
expect_items korvel-admin Depends 'libc6 libqt6core6 libqt6gui6 libqt6network6 libqt6widgets6' ''
expect_items korvelctl Depends 'libc6 libqt6core6 libqt6network6' 'libqt6gui6 libqt6widgets6'
expect_items korvel-sim Depends 'libc6 libqt6core6 libqt6network6' 'libqt6gui6 libqt6widgets6'
expect_items korvel-admin Recommends 'ieee-data qt6-translations-l10n qt6-wayland' ''
expect_items korvelctl Recommends 'ieee-data' ''
expect_items korvel-sim Recommends 'iproute2 korvel-admin' ''

# The programs of each package, and what a server without a display can run.
declare -A programs=([korvel-admin]=korvel-admin [korvelctl]=korvelctl [korvel-sim]=korvel-sim)
release_date=$(date -u +%F -d "$(dpkg-parsechangelog -l "$here/../../debian/changelog" -S Date)") ||
    fail "debian/changelog has no date"
for name in "${!programs[@]}"; do
    dir="$root/$name"
    present=$(cd "$dir/usr/bin" && ls)
    [ "$present" = "${programs[$name]}" ] || fail "$name holds usr/bin/$present, expected ${programs[$name]}"
    program="$dir/usr/bin/${programs[$name]}"
    description=$(file -b "$program")
    [[ $description == *ELF* ]] || fail "usr/bin/${programs[$name]} is not a program: $description"
    [[ $description == *", stripped"* ]] || fail "usr/bin/${programs[$name]} is not stripped: $description"
    if [ "$name" != korvel-admin ]; then
        readelf -d "$program" | grep -E 'NEEDED.*libQt6(Gui|Widgets)' &&
            fail "usr/bin/${programs[$name]} links a Qt GUI library"
    fi
    page="$dir/usr/share/man/man1/${programs[$name]}.1.gz"
    [ -f "$page" ] || fail "$name has no man page usr/share/man/man1/${programs[$name]}.1.gz"
    th=$(zcat "$page" | head -1)
    [[ $th =~ ^\.TH\ \"?[A-Za-z-]+\"?\ 1\ \"$release_date\"\  ]] ||
        fail "the man page of ${programs[$name]} is not dated $release_date, as debian/changelog: $th"
    # gzip -n: neither the file's name (flag 0x08) nor its time in the header.
    header=$(od -A n -t x1 -N 8 "$page" | tr -d ' ')
    [[ $header == 1f8b080[0-7]00000000 ]] || fail "${programs[$name]}.1.gz keeps a name or a time stamp: header $header"

    doc="$dir/usr/share/doc/$name"
    grep -q '^License: MIT$' "$doc/copyright" 2>/dev/null || fail "usr/share/doc/$name/copyright does not state the MIT licence"
    zcat "$doc/changelog.gz" 2>/dev/null | head -1 | grep -qF "korvel-admin ($2)" ||
        fail "usr/share/doc/$name/changelog.gz does not begin with version $2"
    readme=$( (zcat "$doc/README.md.gz" 2>/dev/null || cat "$doc/README.md" 2>/dev/null) | head -1)
    [ "$readme" = "# Korvel Administrator" ] || fail "usr/share/doc/$name holds no README.md"
done
pass "each program alone in its package, stripped, its man page compressed and dated $release_date"
pass "copyright, changelog and README in each package's doc folder"

example="$root/korvelctl/usr/share/doc/korvelctl/examples/devices.csv"
cmp -s "$example" "$here/../../docs/examples/devices.csv" || fail "korvelctl lacks its example settings file $example"
pass "korvelctl's example settings file in usr/share/doc/korvelctl/examples"

demo="$root/korvel-sim/usr/libexec/korvel-sim"
[ -x "$demo/demo" ] || fail "korvel-sim lacks its demo, usr/libexec/korvel-sim/demo"
for target in $(grep -o '"/usr/[^"]*"' "$demo/demo" | tr -d '"'); do
    for name in korvel-admin korvel-sim; do
        [ -e "$root/$name$target" ] && continue 2
    done
    fail "the demo runs $target, which neither korvel-admin nor korvel-sim holds"
done
for script in demo.sh real-program.sh korvel-closewindow; do
    [ -x "$demo/$script" ] || fail "the demo's $script is missing or not executable"
done
for script in demo demo.sh real-program.sh netns.sh display.sh; do
    bash -n "$demo/$script" || fail "bash cannot parse the demo's $script"
done
pass "korvel-sim's demo runs what korvel-admin and korvel-sim hold"

dir="$root/korvel-admin"
metainfo=("$dir"/usr/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "expected one AppStream metainfo in usr/share/metainfo: ${metainfo[*]}"
app_id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "${metainfo[0]}")
[ "$(basename "${metainfo[0]}")" = "$app_id.metainfo.xml" ] || fail "$(basename "${metainfo[0]}") holds the ID $app_id"

desktop_entries=("$dir"/usr/share/applications/*.desktop)
[ -f "${desktop_entries[0]}" ] || fail "no desktop entry in usr/share/applications"
for entry in "${desktop_entries[@]}"; do
    output=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $(basename "$entry"): $output"
    [ -z "$output" ] || fail "desktop-file-validate has remarks on $(basename "$entry"): $output"
    [ "$(basename "$entry")" = "$app_id.desktop" ] || fail "$(basename "$entry") is not named by the application ID $app_id"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ "$icon" = "$app_id" ] || fail "$(basename "$entry") names the icon $icon, not $app_id"
    [ -f "$dir/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"
    for size in 16 22 24 32 48 64 128 256; do
        picture="$dir/usr/share/icons/hicolor/${size}x$size/apps/$icon.png"
        [[ $(file -b "$picture" 2>/dev/null) == "PNG image data, $size x $size,"* ]] \
            || fail "no $size x $size PNG for $icon: $(file -b "$picture" 2>&1)"
    done
done
pass "desktop entries valid, icons in every size: ${desktop_entries[*]##*/}"

file=${metainfo[0]}
output=$(appstreamcli validate --no-net --pedantic "$file" 2>&1) || fail "appstreamcli rejects $(basename "$file"): $output"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$file")
[ "$launchable" = "$app_id.desktop" ] || fail "$(basename "$file") launches $launchable, not $app_id.desktop"
grep -q "<binary>korvel-admin</binary>" "$file" || fail "$(basename "$file") does not provide korvel-admin"
for element in '<url type="homepage">' '<screenshot type="default">' 'korvelctl'; do
    grep -qF "$element" "$file" || fail "$(basename "$file") lacks $element"
done
pass "AppStream metainfo valid, one ID $app_id for it, the desktop entry and the icon"

# Every compile of the package with Debian's hardening flags, and every program hardened as they make it.
log="$1/build.log"
compiles=$(grep -E '^\[[0-9]+/[0-9]+\] .*c\+\+ .* -c ' "$log") || fail "no compile command in $log"
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong; do
    unhardened=$(grep -v -c -- " $flag " <<<"$compiles")
    [ "$unhardened" -eq 0 ] || fail "$unhardened of the package's compiles lack $flag"
done
pass "every one of the package's $(wc -l <<<"$compiles") compiles has _FORTIFY_SOURCE=2 and the stack protector"
"$here"/check-hardening.sh "$root"/korvel-admin/usr/bin/korvel-admin "$root"/korvelctl/usr/bin/korvelctl \
    "$root"/korvel-sim/usr/bin/korvel-sim "$demo"/korvel-closewindow || exit $?

# Last, as it may skip the zsh part.
"$here"/check-completions.sh "$root/korvelctl/usr/share/bash-completion/completions/korvelctl" \
    "$root/korvelctl/usr/share/zsh/vendor-completions/_korvelctl" "$root/korvelctl/usr/bin/korvelctl" \
    "$root/korvelctl/usr/share/fish/vendor_completions.d/korvelctl.fish" || exit $?
pass "completions in place for bash, zsh and fish"
