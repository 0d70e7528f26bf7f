#!/usr/bin/env bash
# Installs the Debian packages the project needs when any is missing.
# Sourced by run.sh, test.sh and bench.sh.
set -euo pipefail

VANTREL_PACKAGES=(
  build-essential cmake pkg-config
  qtbase5-dev qtbase5-dev-tools
  libantlr3c-dev antlr3 default-jre-headless
  libgtest-dev libgmock-dev libbenchmark-dev libpcre2-dev libxxhash-dev
  tzdata xvfb xauth
  fonts-liberation fonts-dejavu-core
  poppler-utils
  qhelpgenerator-qt5 qt5-assistant x11-utils
  clang-format
)

vantrel_missing_packages() {
  local p
  for p in "${VANTREL_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

vantrel_install_packages() {
  local missing
  missing=$(vantrel_missing_packages)
  [ -z "$missing" ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing missing packages: $(echo $missing | tr '\n' ' ')"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing
}
