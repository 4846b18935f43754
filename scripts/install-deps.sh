#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, and only those
# that are missing. Uses sudo for apt-get when not run as root.
# Given package names, installs those (when missing) instead: the packaging scripts do that.
# Then installs the W3C Nu HTML Checker, which is not packaged in Debian, from npm.
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    qt6-base-dev qt6-image-formats-plugins qt6-qpa-plugins
    libxcb1-dev libxcb-xinput-dev libxcb-shape0-dev
    libgumbo-dev zlib1g-dev libjpeg-dev
    fonts-dejavu-core
    # tests/display drives the real program on a virtual display and reads it back
    xvfb openbox xdotool xclip x11-utils dbus-daemon at-spi2-core
    python3 python3-pil python3-pyatspi
    # ... and opens files through the desktop entry as a desktop's Open With does (gio), and
    # the desktop entry is validated
    libglib2.0-bin desktop-file-utils
    # tst_mappage_vnu checks saved map pages with the Nu HTML Checker, a Java program
    default-jre-headless
    # the test manual_page formats the manual page as man does, with every warning on
    man-db groff-base
    # tst_exports_browser opens the exports in a real browser, headless, to see where links lie
    chromium
)
# A Node.js from outside Debian (NodeSource's) brings its own npm and conflicts with Debian's.
if ! command -v npm >/dev/null; then
    packages+=(npm)
fi
only_named=false
if (($# > 0)); then
    packages=("$@")
    only_named=true
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} > 0)); then
    as_root=()
    if ((EUID != 0)); then
        as_root=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if $only_named; then
    exit 0
fi

# The checker's jar, at a version that is known to accept what Velmora writes, in the user's
# cache, where tests/CMakeLists.txt looks for it. Its install script is skipped: it would
# download a Java runtime of its own where Debian's is meant to run it.
vnu_version=26.10.12
vnu_dir="${XDG_CACHE_HOME:-$HOME/.cache}/velmora/vnu"
if [[ ! -f "$vnu_dir/node_modules/vnu-jar/build/dist/vnu.jar" ]]; then
    echo "Installing the Nu HTML Checker (vnu-jar $vnu_version) into $vnu_dir"
    npm install --prefix "$vnu_dir" --no-save --no-audit --no-fund --ignore-scripts \
        "vnu-jar@$vnu_version"
fi
