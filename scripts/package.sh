#!/usr/bin/env bash
# Builds the Debian package and prints its path. Installs what is missing first: what
# building needs, and what packaging needs (dpkg-shlibdeps from dpkg-dev and `file`, which
# CPack's Debian generator uses to find the programs to read dependencies from, plus the
# validators for the desktop entry and the AppStream metadata that the package ships).
# Install the result with: sudo apt-get install ./velmora_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/install-deps.sh dpkg-dev file desktop-file-utils appstream

desktop-file-validate data/velmora.desktop
# The component ID is the desktop entry's name, which the program itself sets; the validator
# asks for a reverse domain name there, which a program without a domain cannot give.
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
    data/velmora.metainfo.xml

build=build/package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF \
    -DVELMORA_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/velmora_*.deb
(cd "$build" && cpack -G DEB)

deb=$(ls "$build"/velmora_*.deb)
echo "Package: $PWD/$deb"
