#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test zentrix6.
# Skips the work when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6svg6-dev qt6-svg-dev
  libqt6opengl6-dev qt6-tools-dev qt6-l10n-tools
  libgl-dev
  libsqlite3-dev sqlite3
  libxlsxwriter-dev libical-dev libsodium-dev
  poppler-utils fonts-liberation fonts-dejavu-core
  xvfb xauth unzip ccache
  clang libclang-rt-dev
  libqt6sql6-psql libpq-dev postgresql
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
