# fish completion for korvelctl
#
# Device IDs and addresses are typed: completing them would mean searching the
# network. Interface names are the links the program itself accepts, as
# korvelctl links prints them: it reads the interfaces and sends nothing.

set -l commands list show suggest set links history undo help

# __korvelctl_using COMMAND...: whether the command typed is one of these.
function __korvelctl_using
    set -l words (commandline -opc)
    test (count $words) -ge 2; and contains -- $words[2] $argv
end

# The links of the korvelctl being completed.
function __korvelctl_links
    set -l program (commandline -opc)[1]
    $program links 2>/dev/null | string replace -r '\t.*' ''
end

# What set --from reads: CSV and JSON files, the folders that may hold them, and - for standard input.
function __korvelctl_settings_files
    set -l token (commandline -ct)
    for file in $token*
        if test -d $file
            echo $file/
        else if string match -qr '\.(csv|json)$' -- $file
            echo $file
        end
    end
    echo -
end

# __korvelctl_set_takes MODE: whether set, as typed so far, still takes MODE: one of --dhcp, --static,
# --into-reach and --from, and --from only without an ID. A MODE just typed is the one its value completes.
function __korvelctl_set_takes
    set -l words (commandline -opc)
    test "$words[-1]" = $argv[1]; and set -e words[-1]
    set -l skip 0
    set -l argument 0
    for word in $words[3..-1]
        if test $skip -gt 0
            set skip (math $skip - 1)
            continue
        end
        switch $word
            case --dhcp --static --from --into-reach '--from=*'
                return 1
            case --wait --interface --format
                set skip 1
            case '-*'
            case '*'
                set argument 1
        end
    end
    test $argument -eq 0; or test $argv[1] != --from
end

complete -c korvelctl -f
complete -c korvelctl -n "not __fish_seen_subcommand_from $commands" -s h -l help -d 'show the help and exit'
complete -c korvelctl -n "not __fish_seen_subcommand_from $commands" -s v -l version -d 'show the version and exit'
complete -c korvelctl -n "not __fish_seen_subcommand_from $commands" -a list -d 'list the devices that answer'
complete -c korvelctl -n "not __fish_seen_subcommand_from $commands" -a show -d 'show one device'
complete -c korvelctl -n "not __fish_seen_subcommand_from $commands" -a suggest -d 'propose settings that bring a device into reach'
complete -c korvelctl -n "not __fish_seen_subcommand_from $commands" -a set -d 'give devices new IPv4 settings'
complete -c korvelctl -n "not __fish_seen_subcommand_from $commands" -a links -d 'the interfaces the other commands use; sends nothing'
complete -c korvelctl -n "not __fish_seen_subcommand_from $commands" -a history -d 'the changes sent, from the journal'
complete -c korvelctl -n "not __fish_seen_subcommand_from $commands" -a undo -d 'send the settings a device had before its last change'
complete -c korvelctl -n "not __fish_seen_subcommand_from $commands" -a help -d "a command's help"
complete -c korvelctl -n "__korvelctl_using help; and test (count (commandline -opc)) -eq 2" -a "$commands[1..-2]"

# Every command's --help; the --interface of those that search.
complete -c korvelctl -n "__korvelctl_using $commands[1..-2]" -s h -l help -d 'show the help and exit'
complete -c korvelctl -n '__korvelctl_using list show suggest set links undo' -l interface -x -a '(__korvelctl_links)' -d 'search and send only on this interface'
complete -c korvelctl -n '__korvelctl_using list show suggest set undo' -l wait -x -d 'how long to search, in seconds'

complete -c korvelctl -n '__korvelctl_using list' -l format -x -a 'table json csv' -d 'output format'
complete -c korvelctl -n '__korvelctl_using list' -l sort -x -a 'id name address' -d 'order of the rows'
complete -c korvelctl -n '__korvelctl_using show' -l format -x -a 'text json' -d 'output format'
complete -c korvelctl -n '__korvelctl_using suggest' -l format -x -a 'table json' -d 'output format'
complete -c korvelctl -n '__korvelctl_using history' -l format -x -a 'table json csv' -d 'output format'
complete -c korvelctl -n '__korvelctl_using undo' -l force -d 'send even when the device reports other settings'

complete -c korvelctl -n '__korvelctl_using set; and __korvelctl_set_takes --dhcp' -l dhcp -d 'let the device take its settings by DHCP'
complete -c korvelctl -n '__korvelctl_using set; and __korvelctl_set_takes --static' -l static -d 'set a static address: ADDRESS MASK GATEWAY'
complete -c korvelctl -n '__korvelctl_using set; and __korvelctl_set_takes --into-reach' -l into-reach -d 'send the settings suggest proposes'
complete -c korvelctl -n '__korvelctl_using set; and __korvelctl_set_takes --from' -l from -x -a '(__korvelctl_settings_files)' -d 'configure every device named in a CSV or JSON file'
complete -c korvelctl -n '__korvelctl_using set' -l force -d 'send settings that would cut the device off'
complete -c korvelctl -n '__korvelctl_using set' -l dry-run -d 'say what would be sent, and send no settings'
complete -c korvelctl -n '__korvelctl_using set' -l resend -d 'send settings the device reports already'
complete -c korvelctl -n '__korvelctl_using set' -l format -x -a 'table json' -d 'output format'
