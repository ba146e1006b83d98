#!/usr/bin/env bash
# Sets up if needed, builds and starts Ostrel. Without a display it runs under xvfb-run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OSTREL_BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"
if [[ $(id -u) -eq 0 ]]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1600x1200x24" "$build/app/Ostrel" "$@"
fi
exec "$build/app/Ostrel" "$@"
