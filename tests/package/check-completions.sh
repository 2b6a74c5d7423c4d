#!/usr/bin/env bash
# check-completions.sh BASH_COMPLETION ZSH_COMPLETION KORVELCTL [FISH_COMPLETION]:
# the bash completion of korvelctl, loaded by bash-completion in a clean bash,
# offers what each case below expects; the zsh completion parses (zsh -n) and
# lists the links; the fish completion offers what its cases expect
# (fish -c 'complete -C ...').
# Interface names come from KORVELCTL links, so the script runs in a network
# namespace of its own whose links it makes, and which ends with it.
# Exits 77 (skipped) when bash-completion, ip or a namespace is missing, or
# after the other cases when zsh or fish is.
set -uo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ $# -eq 3 ] || [ $# -eq 4 ] || fail "usage: $0 BASH_COMPLETION ZSH_COMPLETION KORVELCTL [FISH_COMPLETION]"
library=/usr/share/bash-completion/bash_completion
[ -f "$library" ] || { echo "SKIP: the completion check needs bash-completion ($library)"; exit 77; }
command -v ip >/dev/null 2>&1 || { echo "SKIP: the completion check needs ip (iproute2)"; exit 77; }
korvelctl=$(realpath "$3") || fail "no $3"

if [ -z "${KVL_COMPLETION_NAMESPACE:-}" ]; then
    unshare=(unshare --net)
    [ "$(id -u)" -eq 0 ] || unshare=(unshare --user --map-root-user --net)
    "${unshare[@]}" true 2>/dev/null || { echo "SKIP: the completion check needs a network namespace of its own"; exit 77; }
    KVL_COMPLETION_NAMESPACE=1 exec "${unshare[@]}" -- "$0" "$@"
fi
# Of these, kvl0, kvl4 and kvl5 can reach devices: kvl1 holds no IPv4 address, kvl2 is down, and kvl3 has no
# carrier since its peer kvl2 is down; lo is loopback.
ip link set lo up &&
    ip link add kvl0 type veth peer name kvl1 && ip address add 10.77.0.1/24 dev kvl0 &&
    ip link set kvl0 up && ip link set kvl1 up &&
    ip link add kvl2 type veth peer name kvl3 && ip address add 10.78.0.1/24 dev kvl2 &&
    ip address add 10.79.0.1/24 dev kvl3 && ip link set kvl3 up &&
    ip link add kvl4 type veth peer name kvl5 && ip address add 10.80.0.1/24 dev kvl4 &&
    ip address add 10.81.0.1/16 dev kvl5 && ip address add 10.81.1.1/24 dev kvl5 &&
    ip link set kvl4 up && ip link set kvl5 up || fail "cannot make the namespace's links"
# A veth end reports carrier shortly after its peer comes up. (/sys/class/net would show the host's links:
# sysfs was mounted in the host's namespace.)
for _ in $(seq 50); do
    [ "$(ip -o link show up | grep -c 'kvl[045]@.*LOWER_UP')" = 3 ] && break
    sleep 0.1
done

# In the system's order; sorted, since veth peers take their indexes in no set order.
links=$("$korvelctl" links | sort) || fail "korvelctl links exits with status $?"
expected_links=$(printf 'kvl0\t10.77.0.1/24\nkvl4\t10.80.0.1/24\nkvl5\t10.81.0.1/16 10.81.1.1/24')
[ "$links" = "$expected_links" ] || fail "korvelctl links prints '$links', expected '$expected_links'"
echo "ok: korvelctl links prints the namespace's links that can reach devices"

files=$(mktemp -d /tmp/kvl-completion.XXXXXX) || fail "cannot make a scratch directory"
trap 'rm -rf -- "$files"' EXIT
mkdir "$files/backups" && touch "$files/devices.csv" "$files/devices.json" "$files/notes.txt" ||
    fail "cannot fill $files"

# complete WORDS...: what the completion offers for the last word, sorted, one line.
complete_words() {
    (cd "$files" && bash --norc --noprofile -c '
        source "$1" && source "$2" || exit 1
        shift 2
        COMP_WORDS=("$@")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        _korvelctl "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd " "' _ "$library" "$1" "${@:2}")
}

interfaces='kvl0 kvl4 kvl5'
cases=(
    'korvelctl |--help --version -h -v help history links list set show suggest undo'
    'korvelctl -|--help --version -h -v'
    'korvelctl l|links list'
    'korvelctl h|help history'
    'korvelctl help |history links list set show suggest undo'
    'korvelctl help s|set show suggest'
    'korvelctl help set |'
    'korvelctl links |--help --interface'
    "korvelctl links --interface |$interfaces"
    'korvelctl list --interface kvl4 --interface kvl|kvl0 kvl4 kvl5'
    'korvelctl list --interface=kvl5|kvl5'
    'korvelctl list --interface eth|'
    'korvelctl s|set show suggest'
    'korvelctl suggest 00A1B2 --format |json table'
    'korvelctl suggest 00A1B2 --|--format --help --interface --wait'
    "korvelctl suggest 00A1B2 --interface |$interfaces"
    'korvelctl list |--format --help --interface --sort --wait'
    'korvelctl list --format |csv json table'
    'korvelctl list --format=j|json'
    'korvelctl list --sort |address id name'
    'korvelctl list --sort=n|name'
    "korvelctl list --interface |$interfaces"
    "korvelctl show 00A1B2 --interface=|$interfaces"
    "korvelctl set 00A1B2 --dhcp --interface |$interfaces"
    'korvelctl list --interface lo --|--format --help --interface --sort --wait'
    'korvelctl list --format json --|--format --help --interface --sort --wait'
    'korvelctl list --wait |'
    'korvelctl list --wait 3 --|--format --help --interface --sort --wait'
    'korvelctl show 00A1B2 --format |json text'
    'korvelctl set 00A1B2 --static 10.0.0.5 255.0.0.0 |'
    'korvelctl set 00A1B2 --static 10.0.0.5 255.0.0.0 10.0.0.1 --f|--force --format'
    'korvelctl set 00A1B2 --i|--interface --into-reach'
    'korvelctl set 00A1B2 --|--dhcp --dry-run --force --format --help --interface --into-reach --resend --static --wait'
    'korvelctl set --|--dhcp --dry-run --force --format --from --help --interface --into-reach --resend --static --wait'
    'korvelctl set --from devices.json --force --|--dry-run --force --format --help --interface --resend --wait'
    'korvelctl set --from=- --d|--dry-run'
    'korvelctl set --force --dhcp 00A1B2 --|--dry-run --force --format --help --interface --resend --wait'
    'korvelctl set --format |json table'
    'korvelctl set --from |- backups devices.csv devices.json'
    'korvelctl set --from=d|devices.csv devices.json'
    'korvelctl history --format |csv json table'
    'korvelctl history 1F --|--format --help'
    'korvelctl undo 1F --|--force --help --interface --wait'
    "korvelctl undo 1F --interface |$interfaces"
)
script=$(realpath "$1") || fail "no $1"
for case in "${cases[@]}"; do
    line=${case%|*}
    expected=${case##*|}
    read -ra words <<<"$line"
    [[ $line == *' ' ]] && words+=('')
    # The completion asks the korvelctl being completed for its links: the build's.
    words[0]=$korvelctl
    offered=$(complete_words "$script" "${words[@]}") || fail "bash cannot load $script"
    [ "$offered" = "$expected" ] || fail "'$line' offers '$offered', expected '$expected'"
    echo "ok: '$line' offers '$expected'"
done

skipped=
# fish completes the command by its name: korvelctl on the PATH is the build's.
bin="$files/.bin" # hidden: not among the files the cases complete
mkdir "$bin" && ln -s "$korvelctl" "$bin/korvelctl" || fail "cannot put korvelctl on a PATH"
fish_cases=(
    'korvelctl |help history links list set show suggest undo'
    'korvelctl -|--help --version -h -v'
    'korvelctl help |history links list set show suggest undo'
    "korvelctl links --interface |$interfaces"
    "korvelctl suggest 00A1B2 --interface |$interfaces"
    "korvelctl undo 1F --interface |$interfaces"
    'korvelctl suggest 00A1B2 --|--format --help --interface --wait'
    'korvelctl list --format |csv json table'
    'korvelctl set 00A1B2 --|--dhcp --dry-run --force --format --help --interface --into-reach --resend --static --wait'
    'korvelctl set --|--dhcp --dry-run --force --format --from --help --interface --into-reach --resend --static --wait'
    'korvelctl set 00A1B2 --dhcp --f|--force --format'
    'korvelctl set --from |- backups/ devices.csv devices.json'
    'korvelctl set --from d|devices.csv devices.json'
    'korvelctl history --format |csv json table'
)
if [ $# -lt 4 ]; then
    echo "SKIP: no fish completion was named; it was not tried"
    skipped=1
elif command -v fish >/dev/null 2>&1; then
    fish_script=$(realpath "$4") || fail "no $4"
    for case in "${fish_cases[@]}"; do
        line=${case%|*}
        expected=${case##*|}
        offered=$(cd "$files" && PATH="$bin:$PATH" fish --no-config -c 'source $argv[1]; and complete -C $argv[2]' \
            "$fish_script" "$line" | cut -f1 | sort | paste -sd " ") || fail "fish cannot load $fish_script"
        [ "$offered" = "$expected" ] || fail "fish: '$line' offers '$offered', expected '$expected'"
        echo "ok: fish: '$line' offers '$expected'"
    done
else
    echo "SKIP: fish is not installed (apt-get install fish); its completion was not tried"
    skipped=1
fi

command -v zsh >/dev/null 2>&1 || { echo "SKIP: zsh is not installed; its completion was not parsed"; exit 77; }
output=$(zsh -n "$2" 2>&1) || fail "zsh cannot parse $2: $output"
echo "ok: zsh parses $(basename "$2")"
# zsh finds a completion function by its file's name in its directory.
[ "$(basename "$2")" = _korvelctl ] || fail "the zsh completion must be named _korvelctl, not $(basename "$2")"
for words in 'list --interface ' 'links --interface ' 'suggest 00A1B2 --interface ' 'undo 1F --interface '; do
    offered=$(zsh -f "$(dirname "$0")"/zsh-completion-list.zsh "$(dirname "$(realpath "$2")")" "$korvelctl" "$words") ||
        fail "zsh lists nothing for 'korvelctl $words'"
    [ "$offered" = "$interfaces" ] || fail "zsh lists '$offered' for 'korvelctl $words', expected '$interfaces'"
    echo "ok: zsh lists '$interfaces' for 'korvelctl $words'"
done
zsh_cases=(
    '|help history links list set show suggest undo'
    'help |history links list set show suggest undo'
    'suggest 00A1B2 --|--format --help --interface --wait'
    'set 00A1B2 --|--dhcp --dry-run --force --format --help --interface --into-reach --resend --static --wait'
    'set --|--dhcp --dry-run --force --format --from --help --interface --into-reach --resend --static --wait'
    'undo 1F --|--force --help --interface --wait'
)
for case in "${zsh_cases[@]}"; do
    words=${case%|*}
    expected=${case##*|}
    offered=$(zsh -f "$(dirname "$0")"/zsh-completion-list.zsh "$(dirname "$(realpath "$2")")" "$korvelctl" "$words") ||
        fail "zsh lists nothing for 'korvelctl $words'"
    offered=$(printf '%s\n' $offered | sort | paste -sd " ")
    [ "$offered" = "$expected" ] || fail "zsh lists '$offered' for 'korvelctl $words', expected '$expected'"
    echo "ok: zsh lists '$expected' for 'korvelctl $words'"
done
[ -z "$skipped" ] || exit 77
