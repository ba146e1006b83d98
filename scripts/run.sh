#!/usr/bin/env bash
# Sets up if needed, builds and starts Ostrel. Without a display it runs under xvfb-run.
# Unless OSTREL_NO_SIM=1, the stand-in generator, server and analytics endpoint ostrel-sim
# run in the background on the default ports (8080, 8081, 8082) with their data below the
# build folder, and stop when the application exits. OSTREL_SIM_ARGS adds options to it,
# for example "--generator-protocol 4" or "--fault server:refuse-login".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OSTREL_BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"
if [[ $(id -u) -eq 0 ]]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

sim_pid=""
stop_sim() {
    if [[ -n "$sim_pid" ]] && kill -0 "$sim_pid" 2>/dev/null; then
        kill -TERM "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
}
trap stop_sim EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [[ "${OSTREL_NO_SIM:-0}" != "1" ]]; then
    sim_log="$build/ostrel-sim.log"
    # shellcheck disable=SC2086 # OSTREL_SIM_ARGS is a list of options
    "$build/tools/sim/ostrel-sim" --generator-port 8080 --server-port 8081 --analytics-port 8082 \
        --data "$build/sim-data" --record-log "$build/sim-records.log" ${OSTREL_SIM_ARGS:-} \
        >"$sim_log" 2>&1 &
    sim_pid=$!
    for _ in $(seq 50); do
        if grep -q "analytics !! listening" "$sim_log" 2>/dev/null; then
            break
        fi
        if ! kill -0 "$sim_pid" 2>/dev/null; then
            echo "run.sh: ostrel-sim did not start (see $sim_log); going on without it" >&2
            sim_pid=""
            break
        fi
        sleep 0.1
    done
fi

status=0
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1600x1200x24" "$build/app/Ostrel" "$@" || status=$?
else
    "$build/app/Ostrel" "$@" || status=$?
fi
exit "$status"
