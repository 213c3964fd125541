# Sourced by the CI scripts.  need TOOL=PACKAGE... installs, in one apt-get
# run, the packages whose tool is not on PATH (a TOOL starting with / is a
# file that must exist).  A fresh machine gets what it lacks; a machine
# that has it all is left alone.
need() {
    local item what missing=()
    for item; do
        what=${item%%=*}
        if [[ $what == /* ]]; then
            [ -e "$what" ] && continue
        else
            command -v "$what" >/dev/null && continue
        fi
        missing+=("${item#*=}")
    done
    [ ${#missing[@]} -eq 0 ] || apt_install "${missing[@]}"
}

# Through sudo for a developer who runs a script as himself.
apt_install() {
    local sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "$@"
}

# Seconds since the script began, for the closing line of each job.
elapsed() {
    echo "$((SECONDS / 60)) min $((SECONDS % 60)) s"
}
