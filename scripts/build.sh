#!/usr/bin/env bash
# Configures and builds Ostrel in build/ (or $OSTREL_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OSTREL_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
# Let ccache share results between clones in different folders.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
# Keep the compiler cache from filling a small disk; a whole build takes well under this.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-2G}"
echo "Free space for the build: $(df -h --output=avail "$root" | tail -1 | tr -d ' ')"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel "$(nproc)"
