#!/usr/bin/env bash
# Installs what is missing, builds, and stages the kesp root (the module and the factory catalog)
# into $KESP_ROOT, or ~/.local/share/kesp when it is not set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
root="${KESP_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/kesp}"
mkdir -p "$root/lib"
cp build/kesp-root/KespAICS6_Glintor.dll "$root/"
cp build/kesp-root/lib/GL64.dll "$root/lib/"
echo "kesp root staged in $root"
