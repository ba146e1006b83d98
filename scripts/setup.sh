#!/usr/bin/env bash
# Installs every Debian package Ostrel needs to build, run and test, and the packages named
# as arguments (the fuzz and sanitizer builds name clang's); does nothing when all are there
# already.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qtbase5-dev qtbase5-dev-tools qtdeclarative5-dev qtdeclarative5-dev-tools
    qtquickcontrols2-5-dev qtwebengine5-dev libqt5websockets5-dev libqt5networkauth5-dev
    libqt5svg5-dev qttools5-dev qttools5-dev-tools
    qml-module-qtquick-controls qml-module-qtquick-controls2 qml-module-qtquick-layouts
    qml-module-qtgraphicaleffects qml-module-qtquick-dialogs qml-module-qtquick-window2
    qml-module-qtqml-models2 qml-module-qtwebengine qml-module-qttest
    qml-module-qtquick-templates2 qml-module-qtquick-privatewidgets
    libssl-dev libzip-dev zlib1g-dev
    xvfb xauth fonts-open-sans fonts-dejavu-core
    libx11-dev curl
    python3
)
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
    sudo="sudo"
fi
# Another installation may hold the package manager's lock: wait for it, for a while.
lock_wait=300
apt=($sudo apt-get -o "DPkg::Lock::Timeout=$lock_wait")
echo "Should another package installation be running, this waits up to $lock_wait s for it."
"${apt[@]}" update
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
