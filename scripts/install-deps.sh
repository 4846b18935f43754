#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, and only those
# that are missing. Uses sudo for apt-get when not run as root.
# Given package names, installs those (when missing) instead: the packaging scripts do that.
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    qt6-base-dev qt6-image-formats-plugins qt6-qpa-plugins
    libxcb1-dev libxcb-xinput-dev
    fonts-dejavu-core
    # tests/display drives the real program on a virtual display and reads it back
    xvfb openbox xdotool xclip x11-utils dbus-daemon at-spi2-core
    python3 python3-pil python3-pyatspi
)
if (($# > 0)); then
    packages=("$@")
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

as_root=()
if ((EUID != 0)); then
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
