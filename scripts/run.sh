#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it on the desktop this is run from.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF
cmake --build build --parallel "$(nproc)" --target velmora

# Without a display Qt can only abort with a message about platform plugins; say what is
# wrong instead. The program stays built either way.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "Built build/bin/velmora, but there is no display to show it on (DISPLAY is not set)." >&2
    echo "Run this from a desktop session, or start an X server first, e.g.:" >&2
    echo "  Xvfb :5 & openbox & DISPLAY=:5 bash scripts/run.sh" >&2
    exit 1
fi
exec build/bin/velmora "$@"
