# bash completion for zepu-fill: every option, the media names after -s, the choices of
# --image and --catalogue-format, and paths (lists too).
_zepu_fill()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -s | --size)
            COMPREPLY=($(compgen -W 'cd74 cd80 dvd dvd-dl bd25 bd50' -- "$cur"))
            return
            ;;
        --image)
            COMPREPLY=($(compgen -W 'iso none' -- "$cur"))
            return
            ;;
        --catalogue-format)
            COMPREPLY=($(compgen -W 'graft paths null' -- "$cur"))
            return
            ;;
        --catalogue | --files-from | --sizes-from)
            _filedir
            return
            ;;
        --exclude)
            return # a pattern
            ;;
        --link-dir)
            _filedir -d
            return
            ;;
        -b | --block | --reserve | --max-depth | -g | --keep-together | -n | --discs | --disc | --time-limit)
            return # a number
            ;;
        --help | --version)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-s --size= -b --block= --reserve= --image= --max-depth= -g --keep-together= -L
            --follow --exclude= --files-from= --sizes-from= --null-input -n --discs= --all --sequential --disc= -0
            --null --json --catalogue= --catalogue-format= --link-dir= --symlinks --force --time-limit= --help
            --version' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir
}
complete -F _zepu_fill zepu-fill
