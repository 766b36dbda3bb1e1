# Sourced by the scripts: the project root and the package installer.
LEXORAN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs every package of scripts/packages.txt that is not installed yet.
# One query asks for all of them, so that a start with nothing to install
# stays quick.
lexoran_install_packages() {
    local wanted=() missing=()
    local pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        wanted+=("$pkg")
    done < "$LEXORAN_ROOT/scripts/packages.txt"
    declare -A installed=()
    # dpkg-query fails when it knows a package not at all; the others are listed all the same.
    while read -r pkg; do
        installed[$pkg]=1
    done < <(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null |
        awk '$2 == "install" && $3 == "ok" && $4 == "installed" { print $1 }')
    for pkg in "${wanted[@]}"; do
        [[ -n "${installed[$pkg]:-}" ]] || missing+=("$pkg")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [[ $(id -u) -ne 0 ]] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

# Parallel jobs of the builds and test runs: LEXORAN_JOBS when set, else every core.
lexoran_jobs() {
    if [[ -n "${LEXORAN_JOBS:-}" ]]; then echo "$LEXORAN_JOBS"; return; fi
    nproc 2>/dev/null || echo 2
}
