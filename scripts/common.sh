# Sourced by the scripts: the project root and the package installer.
LEXORAN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs every package of scripts/packages.txt that is not installed yet.
lexoran_install_packages() {
    local missing=()
    local pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done < "$LEXORAN_ROOT/scripts/packages.txt"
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
