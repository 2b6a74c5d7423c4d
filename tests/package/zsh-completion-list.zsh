# zsh -f zsh-completion-list.zsh COMPLETION_DIR KORVELCTL WORDS: what zsh's completion, loaded from
# COMPLETION_DIR, lists after "KORVELCTL WORDS" and two tabs, in an interactive zsh on a pseudo-terminal;
# the candidates on one line, separated by spaces (of a list with descriptions, the first word of each line).
zmodload zsh/zpty || exit 1
setopt extendedglob

local out=
# await PATTERN...: takes what the shell writes until it matches each PATTERN, in this order; 10 s at most.
await() {
    local chunk pattern='*'
    for text; do pattern+="$text*"; done
    repeat 100; do
        while zpty -r -t shell chunk; do out+=$chunk; done
        [[ $out == $~pattern ]] && return 0
        sleep 0.1
    done
    echo "zsh wrote: ${(V)out}" >&2
    return 1
}

zpty shell zsh -f -i
zpty -w shell "fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -D; PS1='RE''ADY> '"
await 'READY> ' || exit 1
out=
# The list is drawn below the line, between clearing the rest of the screen and moving back up, one line
# (ESC [ A) or several (ESC [ N A).
zpty -w -n shell "$2 $3"$'\t\t'
await $'\e\\[J' $'\e\\[[0-9]#A' || exit 1
zpty -d shell
local list=${${out##*$'\e[J'}%%$'\e['[0-9]#A*}
list=${${list//$'\r'/}//$'\e[K'/}
if [[ $list == *' -- '* ]]; then
    print -r -- ${${(f)list}%% *}
else
    print -r -- ${=list}
fi
