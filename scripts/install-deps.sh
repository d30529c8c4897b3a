#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing. No input is asked.
set -euo pipefail
packages=(
    build-essential cmake pkg-config
    qt6-base-dev libxkbcommon-dev
    libjpeg62-turbo-dev libpng-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libpolyclipping-dev libexpat1-dev
    locales
    clang libclang-rt-14-dev
    xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo > /dev/null; then
        echo "install-deps: run this as root, or install sudo, to install: ${missing[*]}" >&2
        exit 1
    fi
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q || true
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
