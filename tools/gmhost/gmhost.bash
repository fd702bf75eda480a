# bash completion for gmhost: its commands, the options of each (read from
# the command's own --help, so they are always the present ones) and, for
# gmhost entries, the entry names (from gmhost entries).
# shellcheck disable=SC2207 # compgen's words, one a completion
_gmhost() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    local tool=${COMP_WORDS[0]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "run entries compile help --help --version" -- "$cur"))
        return
    fi
    local command=${COMP_WORDS[1]}
    case $command in
    run)
        case $prev in
        --backend)
            COMPREPLY=($(compgen -W "native dos" -- "$cur"))
            return
            ;;
        --frames)
            COMPREPLY=($(compgen -d -- "$cur"))
            return
            ;;
        --png | --pbm | --vram | --workbuf | --trace | --gif)
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        esac
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$("$tool" run --help 2>/dev/null | grep -oE -- '(^|[ [])--?[a-z][a-z-]*' | tr -d ' [' | sort -u)" -- "$cur"))
        else
            COMPREPLY=($(compgen -f -X '!*.calls' -- "$cur") $(compgen -d -- "$cur"))
        fi
        ;;
    entries)
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--markdown --help" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$("$tool" entries 2>/dev/null | awk '/^[0-9]+ +[A-Za-z]/ { print $2 }')" -- "$cur"))
        fi
        ;;
    compile)
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--help" -- "$cur"))
        else
            COMPREPLY=($(compgen -f -- "$cur"))
        fi
        ;;
    esac
}
complete -F _gmhost gmhost
