#!/usr/bin/env bash
# Builds, then starts the stand-in peers (when this build has them) and the application
# under xvfb-run in a throw-away home, and saves pictures of the window and of every frame
# dialog, in English and German, into the folder given (default: build/screenshots).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OSTREL_BUILD_DIR:-$root/build}"
out="$(realpath -m "${1:-$build/screenshots}")"

"$root/scripts/build.sh"
mkdir -p "$out"
home="$(mktemp -d)"
sim_pid=""
cleanup() {
    if [[ -n "$sim_pid" ]]; then kill "$sim_pid" 2>/dev/null || true; fi
    rm -rf "$home"
}
trap cleanup EXIT

sim="$build/tools/sim/ostrel-sim"
if [[ -x "$sim" ]]; then
    HOME="$home" "$sim" --data "$home/sim-data" > "$out/ostrel-sim.log" 2>&1 &
    sim_pid=$!
    for _ in $(seq 50); do
        grep -q "analytics !! listening" "$out/ostrel-sim.log" 2>/dev/null && break
        sleep 0.1
    done
fi

export QTWEBENGINE_DISABLE_SANDBOX=1
HOME="$home" XDG_RUNTIME_DIR="" xvfb-run -a -s "-screen 0 1600x1200x24" \
    "$build/tools/screenshots/ostrel-screenshots" "$out" > "$out/screenshots.log" 2>&1 \
    || { cat "$out/screenshots.log"; exit 1; }
grep -c '\.png$' "$out/screenshots.log" | xargs echo "pictures saved in $out:"
