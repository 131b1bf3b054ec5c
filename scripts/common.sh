# Sourced by the other scripts: moves to the repository's root and defines their shared steps.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Installs those of the Debian packages that are missing, or stops and names them.
require_packages() {
  # On other systems, CMake is left to say what it cannot find.
  command -v dpkg-query >/dev/null || return 0

  local package missing=()
  for package in "$@"; do
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] ||
      missing+=("$package")
  done
  ((${#missing[@]} > 0)) || return 0

  if ((EUID != 0)) || ! command -v apt-get >/dev/null; then
    echo "zarn: Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "zarn: installing missing Debian packages: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure <build folder> [CMake options]
configure() {
  require_packages cmake ninja-build g++ libabsl-dev libgtest-dev
  cmake -S . -G Ninja --log-level=WARNING -B "$@"
}
