#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need (Debian 12).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libqt6sql6-sqlite libsqlite3-dev
          qt6-charts-dev fonts-dejavu-core fonts-liberation2 fontconfig libbenchmark-dev poppler-utils xvfb xauth
          postgresql postgresql-common libqt6sql6-psql libpq-dev libsodium-dev
          zbar-tools
          lintian desktop-file-utils appstream librsvg2-bin)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
