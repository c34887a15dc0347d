#!/usr/bin/env bash
# Installs the Debian packages a build needs; sourced by ./play (playing) and ./test (plus testing).
RRS_PLAY_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev librsvg2-common
  libbox2d-dev libopenal-dev libsndfile1-dev
  libsqlite3-dev libcurl4-openssl-dev libssl-dev uuid-dev nlohmann-json3-dev
  fonts-dejavu-core
)
# Tests, benchmarks, the local HTTP server of the network tests, the fuzzers (clang) and the format check.
RRS_TEST_PACKAGES=(
  git libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  clang libclang-rt-14-dev clang-format
)

# rrs_install_deps play|test
rrs_install_deps() {
  local wanted=("${RRS_PLAY_PACKAGES[@]}")
  [ "${1:-test}" = test ] && wanted+=("${RRS_TEST_PACKAGES[@]}")
  local missing=()
  local p
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run as root:" >&2
    echo "  $line" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
