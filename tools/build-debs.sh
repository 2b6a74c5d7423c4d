#!/usr/bin/env bash
# build-debs.sh OUT_DIR [JOBS]: the Debian packages of this tree, built by
# dpkg-buildpackage -us -uc -b from a copy of it in OUT_DIR (dpkg-buildpackage
# writes into the parent of the tree it builds); the .debs, the .changes and
# the build log stay in OUT_DIR, which it prints the three packages of.
# With ccache installed the compiler runs through it, so that a second build
# of the same sources compiles nothing again.
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 OUT_DIR [JOBS]" >&2; exit 2; }
source_dir=$(realpath "$(dirname "$0")/..")
mkdir -p "$1"
out=$(realpath "$1")
jobs=${2:-$(nproc)}

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
copy="$out/korvel-admin-$version"
rm -rf -- "$copy" "$out"/korvel-admin*_"$version"_* "$out"/korvel*_"$version"_*.{deb,ddeb}
mkdir -p "$copy"
# The tree as git sees it, with what is not committed yet (files deleted but not committed left out), without
# build trees.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source_dir" ls-files -z --cached --others --exclude-standard | grep -zvE '^build[^/]*/' |
        (cd "$source_dir" && while IFS= read -r -d '' file; do if [ -e "$file" ]; then printf '%s\0' "$file"; fi; done |
            xargs -0 cp --parents -t "$copy" --)
else
    (cd "$source_dir" && find . -path './build*' -type d -prune -o -type f -print0 | xargs -0 cp --parents -t "$copy" --)
fi

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(CMAKE_CXX_COMPILER_LAUNCHER=ccache)
status=0
(cd "$copy" && env "${launcher[@]}" DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1 || status=$?
rm -rf -- "$copy"
if [ "$status" -ne 0 ]; then
    tail -n 60 "$out/build.log" >&2
    echo "dpkg-buildpackage failed with status $status; the whole log is $out/build.log" >&2
    exit "$status"
fi
ls "$out"/korvel-admin_"$version"_*.deb "$out"/korvelctl_"$version"_*.deb "$out"/korvel-sim_"$version"_*.deb
