#!/usr/bin/env bash
# Installs every Debian package Ostrel needs to build, run and test, and the packages named
# as arguments (the fuzz and sanitizer builds name clang's); does nothing when all are there
# already. While the system's own updates hold the package manager's locks, it waits for them,
# boundedly and with a message.
#
# Environment: OSTREL_SETUP_LOCK_WAIT (seconds to wait for the locks, 300);
# OSTREL_SETUP_UPDATE_ONLY=1 waits for the locks and updates the package lists, installing
# nothing (the lock test runs it so, with APT_CONFIG pointing at scratch folders).
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qtbase5-dev qtbase5-dev-tools qtdeclarative5-dev qtdeclarative5-dev-tools
    qtquickcontrols2-5-dev qtwebengine5-dev libqt5websockets5-dev libqt5networkauth5-dev
    libqt5svg5-dev qttools5-dev qttools5-dev-tools qttranslations5-l10n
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

update_only="${OSTREL_SETUP_UPDATE_ONLY:-0}"
lock_wait="${OSTREL_SETUP_LOCK_WAIT:-300}"
[[ "$lock_wait" =~ ^[0-9]+$ ]] || { echo "OSTREL_SETUP_LOCK_WAIT must be a number of seconds" >&2; exit 2; }

missing=()
if [[ "$update_only" != 1 ]]; then
    for package in "${packages[@]}"; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        [[ "$status" == "install ok installed" ]] || missing+=("$package")
    done
    [[ ${#missing[@]} -gt 0 ]] || exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
    # sudo drops the environment; the package tools' configuration must reach them.
    [[ -n "${APT_CONFIG:-}" ]] && sudo+=(env "APT_CONFIG=$APT_CONFIG")
fi

# The locks of the package lists, of the downloaded packages and of dpkg, where the package
# tools' configuration puts them. They are fcntl record locks, which flock(1) does not see.
lists=/var/lib/apt/lists/
archives=/var/cache/apt/archives/
status=/var/lib/dpkg/status
eval "$(apt-config shell lists Dir::State::lists/d archives Dir::Cache::archives/d \
    status Dir::State::status/f)"
locks=("${lists%/}/lock" "${archives%/}/lock" "$(dirname "$status")/lock-frontend")

# Waits for all of them (the system's own updates take them after a boot), up to lock_wait
# seconds; past that, fails naming the lock.
wait_for_locks() {
    if ! command -v python3 >/dev/null; then
        echo "python3 is missing: not waiting for the package manager's locks."
        return 0
    fi
    "${sudo[@]}" python3 "$(dirname "${BASH_SOURCE[0]}")/wait-for-apt-locks.py" "$lock_wait" \
        "${locks[@]}"
}

# dpkg's own lock is waited for by apt-get itself as well.
apt=("${sudo[@]}" apt-get -o "DPkg::Lock::Timeout=$lock_wait")
echo "Should another package installation be running, this waits up to $lock_wait s for it."
wait_for_locks
"${apt[@]}" update
[[ "$update_only" == 1 ]] && exit 0

echo "Installing: ${missing[*]}"
wait_for_locks
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
