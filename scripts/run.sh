#!/usr/bin/env bash
# Sets up if needed, builds and starts Ostrel. Without a display it runs under xvfb-run.
# Unless OSTREL_NO_SIM=1, the stand-in generator, server and analytics endpoint ostrel-sim
# run in the background on the default ports (8080, 8081, 8082) with their data below the
# build folder, and stop when the application exits. OSTREL_SIM_ARGS adds options to it,
# for example "--generator-protocol 4" or "--fault server:refuse-login".
# A stand-in that is already running for this build folder (another run.sh started it; its
# process id is in build/ostrel-sim.pid) is used as it is and left running.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OSTREL_BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"
if [[ $(id -u) -eq 0 ]]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

sim="$build/tools/sim/ostrel-sim"
sim_pid_file="$build/ostrel-sim.pid"
sim_ports=(8080 8081 8082 8083)
sim_pid=""
stop_sim() {
    if [[ -n "$sim_pid" ]] && kill -0 "$sim_pid" 2>/dev/null; then
        kill -TERM "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    # Only the pid file of the stand-in this script started.
    if [[ -n "$sim_pid" && "$(cat "$sim_pid_file" 2>/dev/null)" == "$sim_pid" ]]; then
        rm -f "$sim_pid_file"
    fi
}
trap stop_sim EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

port_listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# The process id of a stand-in of this build that runs and listens on its ports; empty when
# there is none.
running_sim() {
    local pid
    pid="$(cat "$sim_pid_file" 2>/dev/null || true)"
    [[ "$pid" =~ ^[0-9]+$ ]] || return 0
    kill -0 "$pid" 2>/dev/null || return 0
    [[ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" == "$(readlink -f "$sim")" ]] || return 0
    local port
    for port in "${sim_ports[@]}"; do
        port_listening "$port" || return 0
    done
    echo "$pid"
}

if [[ "${OSTREL_NO_SIM:-0}" != "1" ]]; then
    sim_log="$build/ostrel-sim.log"
    running="$(running_sim)"
    if [[ -n "$running" ]]; then
        echo "run.sh: using the ostrel-sim that is already running (pid $running, log $sim_log)"
        if [[ -n "${OSTREL_SIM_ARGS:-}" ]]; then
            echo "run.sh: OSTREL_SIM_ARGS do not apply to the running ostrel-sim" >&2
        fi
    else
        busy=()
        for port in "${sim_ports[@]}"; do
            if port_listening "$port"; then busy+=("$port"); fi
        done
        if [[ ${#busy[@]} -gt 0 ]]; then
            echo "run.sh: port(s) ${busy[*]} are taken by another program; going on without" \
                "ostrel-sim" >&2
        else
            # shellcheck disable=SC2086 # OSTREL_SIM_ARGS is a list of options
            "$sim" --generator-port "${sim_ports[0]}" --server-port "${sim_ports[1]}" \
                --analytics-port "${sim_ports[2]}" --idp-port "${sim_ports[3]}" \
                --data "$build/sim-data" --record-log "$build/sim-records.log" \
                ${OSTREL_SIM_ARGS:-} >"$sim_log" 2>&1 &
            sim_pid=$!
            echo "$sim_pid" >"$sim_pid_file"
            # A large synthetic chronicle (--chrono-size) takes a while to make before the
            # stand-in listens; the application would meet closed ports.
            for i in $(seq 1200); do
                if [[ $i -eq 50 ]]; then
                    echo "run.sh: waiting for ostrel-sim to listen (see $sim_log)"
                fi
                if grep -q "analytics !! listening" "$sim_log" 2>/dev/null; then
                    break
                fi
                if ! kill -0 "$sim_pid" 2>/dev/null; then
                    echo "run.sh: ostrel-sim did not start (see $sim_log); going on without it" >&2
                    rm -f "$sim_pid_file"
                    sim_pid=""
                    break
                fi
                sleep 0.1
            done
        fi
    fi
fi

status=0
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are not set); running on a virtual" \
        "display (xvfb-run), where the window cannot be seen"
    xvfb-run -a -s "-screen 0 1600x1200x24" "$build/app/Ostrel" "$@" || status=$?
else
    "$build/app/Ostrel" "$@" || status=$?
fi
exit "$status"
