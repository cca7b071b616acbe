#!/usr/bin/env bash
# Installs the system packages the build and the tests need, when missing.
# Debian/Ubuntu: apt-get as root (through sudo when not root).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev jq python3
  libsqlite3-dev sqlite3 unixodbc unixodbc-dev odbc-postgresql libsqliteodbc postgresql
  libcurl4-openssl-dev python3-pyftpdlib python3-aiosmtpd
  qt6-base-dev xvfb
  locales
  libxdo-dev xauth
  libcpp-httplib-dev libssl-dev chromium python3-websocket fonts-noto-cjk
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number-text tests also run under a decimal-comma locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
  echo "generating the locale de_DE.UTF-8"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
