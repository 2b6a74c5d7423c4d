#!/usr/bin/env bash
# check-completions.sh BASH_COMPLETION ZSH_COMPLETION: the bash completion of
# korvelctl, loaded by bash-completion in a clean bash, offers what each case
# below expects; the zsh completion parses (zsh -n).
# Exits 77 (skipped) when bash-completion is missing, or after the bash cases
# when zsh is.
set -uo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ $# -eq 2 ] || fail "usage: $0 BASH_COMPLETION ZSH_COMPLETION"
library=/usr/share/bash-completion/bash_completion
[ -f "$library" ] || { echo "SKIP: the completion check needs bash-completion ($library)"; exit 77; }

files=$(mktemp -d /tmp/kvl-completion.XXXXXX) || fail "cannot make a scratch directory"
trap 'rm -rf -- "$files"' EXIT
mkdir "$files/backups" && touch "$files/devices.csv" "$files/notes.txt" || fail "cannot fill $files"

# complete WORDS...: what the completion offers for the last word, sorted, one line.
complete_words() {
    (cd "$files" && bash --norc --noprofile -c '
        source "$1" && source "$2" || exit 1
        shift 2
        COMP_WORDS=("$@")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        _korvelctl korvelctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd " "' _ "$library" "$1" "${@:2}")
}

# The interface names as /sys/class/net holds them, sorted.
interfaces=$(for name in /sys/class/net/*; do [ -e "$name" ] && basename "$name"; done | sort | paste -sd ' ')
[ -n "$interfaces" ] || fail "/sys/class/net names no interface"
cases=(
    'korvelctl |--help --version -h list set show suggest'
    'korvelctl s|set show suggest'
    'korvelctl suggest 00A1B2 --format |json table'
    'korvelctl list |--format --help --interface --sort --wait'
    'korvelctl list --format |csv json table'
    'korvelctl list --format=j|json'
    'korvelctl list --sort |address id name'
    'korvelctl list --sort=n|name'
    "korvelctl list --interface |$interfaces"
    "korvelctl show 00A1B2 --interface=|$interfaces"
    "korvelctl set 00A1B2 --dhcp --interface |$interfaces"
    'korvelctl list --interface lo --|--format --help --interface --sort --wait'
    'korvelctl list --wait |'
    'korvelctl list --wait 3 --|--format --help --interface --sort --wait'
    'korvelctl show 00A1B2 --format |json text'
    'korvelctl set 00A1B2 --static 10.0.0.5 255.0.0.0 |'
    'korvelctl set 00A1B2 --static 10.0.0.5 255.0.0.0 10.0.0.1 --f|--force --from'
    'korvelctl set 00A1B2 --i|--interface --into-reach'
    'korvelctl set --from |backups devices.csv'
)
script=$(realpath "$1") || fail "no $1"
for case in "${cases[@]}"; do
    line=${case%|*}
    expected=${case##*|}
    read -ra words <<<"$line"
    [[ $line == *' ' ]] && words+=('')
    offered=$(complete_words "$script" "${words[@]}") || fail "bash cannot load $script"
    [ "$offered" = "$expected" ] || fail "'$line' offers '$offered', expected '$expected'"
    echo "ok: '$line' offers '$expected'"
done

command -v zsh >/dev/null 2>&1 || { echo "SKIP: zsh is not installed; its completion was not parsed"; exit 77; }
output=$(zsh -n "$2" 2>&1) || fail "zsh cannot parse $2: $output"
echo "ok: zsh parses $(basename "$2")"
