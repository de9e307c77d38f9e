# Sourced by run.sh and test.sh: installs the Debian packages the build needs.
BS_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  libsdl2-dev libgl-dev libglew-dev libimgui-dev libstb-dev libbullet-dev librecast-dev
  nlohmann-json3-dev libspdlog-dev libglm-dev libsqlite3-dev libtweeny-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core libgl1-mesa-dri xvfb xauth
  # clang and its runtime libraries build the fuzz targets (libFuzzer); not recommended by clang
  # itself, so --no-install-recommends would leave them out.
  clang libclang-rt-dev
)

bs_missing_packages() {
  local missing=()
  for p in "${BS_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]}"
}

bs_install_deps() {
  local missing
  missing=$(bs_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo="sudo"
    else
      echo "error: these Debian packages are missing and I cannot install them (not root, no sudo):" >&2
      echo "  sudo apt-get install -y $missing" >&2
      echo "Run that line, then try again." >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq || { echo "error: apt-get update failed" >&2; exit 1; }
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null \
    || { echo "error: apt-get install failed; run: sudo apt-get install -y $missing" >&2; exit 1; }
}

bs_configure_and_build() {
  local dir=$1; shift
  local gen=()
  command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
  # Configure every time (a second of work): changed options then take effect.
  [ -f "$dir/CMakeCache.txt" ] && gen=()
  cmake -S . -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}
