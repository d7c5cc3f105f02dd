#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need, when it is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev libgl-dev
    libqt6sql6-sqlite libqt6sql6-psql
    libxlsxwriter-dev libfreexl-dev libzip-dev libzint-dev libsodium-dev libicu-dev mdbtools-dev
    fonts-noto-cjk qt6-translations-l10n
    poppler-utils xvfb sqlite3 unzip zbar-tools
    postgresql postgresql-client
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
