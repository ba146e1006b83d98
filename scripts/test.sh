#!/usr/bin/env bash
# Sets up if needed, builds, and runs the whole test suite with CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OSTREL_BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
