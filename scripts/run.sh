#!/usr/bin/env bash
# Installs what is missing, builds, stages the kesp root (the module and the factory catalog) into
# $KESP_ROOT, or ~/.local/share/kesp when it is not set, and starts kesp-host, the stand-in drawing
# application, with the plug-in and a sample drawing (or the drawing given as the first argument).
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
export KESP_ROOT="$root"

drawing="${1:-host/samples/motif.svg}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    # No screen to show the window on: draw it once off screen instead.
    QT_QPA_PLATFORM=offscreen build/bin/kesp-host --screenshot kesp-host.png "$drawing"
    echo "no display: the window was drawn off screen into $(pwd)/kesp-host.png"
    exit 0
fi
exec build/bin/kesp-host "$drawing"
