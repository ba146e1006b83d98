#!/usr/bin/env bash
# Usage: scripts/exit-check.sh [runs] [limit-seconds]
# Starts the stand-in peers and then the application again and again (default 50 times) on
# a virtual display, closes its main window the way a window manager does when the user
# clicks the close button, and checks that every run ends within the limit (default 5 s)
# with exit code 0. Every second run first signs the demo user in (through the stand-in
# identity provider, as the sign-in page would; later starts sign that user in by
# themselves). The window is closed after a delay that differs from run to run (0 to 3 s
# after it appeared or after the sign-in), so that the close meets the start-up in its
# different phases.
# Everything runs in a throw-away home on free ports; the figures are printed at the end,
# the logs of a failed run are kept in build/exit-check/ (of every run with
# OSTREL_EXIT_CHECK_KEEP=1).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OSTREL_BUILD_DIR:-$root/build}"
runs="${1:-50}"
limit="${2:-5}"

if [[ -z "${OSTREL_EXIT_CHECK_DISPLAY:-}" ]]; then
    "$root/scripts/build.sh"
    # Always a display of its own: the check closes windows.
    exec xvfb-run -a -s "-screen 0 1600x1200x24" \
        env OSTREL_EXIT_CHECK_DISPLAY=1 "$0" "$runs" "$limit"
fi

app="$build/app/Ostrel"
sim="$build/tools/sim/ostrel-sim"
closer="$build/tools/close-window/ostrel-close-window"
cipher="$build/tools/settings-cipher/ostrel-settings-cipher"
command -v curl >/dev/null || { echo "exit-check: curl is missing" >&2; exit 2; }
for program in "$app" "$sim" "$closer" "$cipher"; do
    [[ -x "$program" ]] || { echo "exit-check: $program is missing" >&2; exit 2; }
done

out="$build/exit-check"
rm -rf "$out"
mkdir -p "$out"
home="$(mktemp -d)"
runtime="$home/runtime"
mkdir -m 0700 "$runtime"
sim_pid=""
app_pid=""
cleanup() {
    for pid in "$app_pid" "$sim_pid"; do
        if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
            kill -KILL "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$home"
}
trap cleanup EXIT

# Four ports nobody listens on, from 18080 up.
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
ports=()
candidate=18080
while [[ ${#ports[@]} -lt 4 ]]; do
    port_in_use "$candidate" || ports+=("$candidate")
    candidate=$((candidate + 1))
done
generator_port=${ports[0]} server_port=${ports[1]} analytics_port=${ports[2]} idp_port=${ports[3]}

# The application's configuration copy, pointing at these ports.
appdir="$home/Documents/Ostrel/application"
mkdir -p "$appdir"
sed -e "s/:8083/:$idp_port/g" -e "s/:8082/:$analytics_port/g" \
    -e "s/^Quilo3ServerPort=.*/Quilo3ServerPort=$generator_port/" \
    -e "s/^KelvroServerPort=.*/KelvroServerPort=$server_port/" \
    "$root/Resources/Config/plain/OstrelConfig.ini" >"$home/OstrelConfig.plain.ini"
"$cipher" encipher "$home/OstrelConfig.plain.ini" "$appdir/OstrelConfig.ini" >/dev/null

sim_log="$out/ostrel-sim.log"
HOME="$home" "$sim" --generator-port "$generator_port" --server-port "$server_port" \
    --analytics-port "$analytics_port" --idp-port "$idp_port" --data "$home/sim-data" \
    --quiet --record-log "$out/sim-records.log" >"$sim_log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
    grep -q "analytics !! listening" "$out/sim-records.log" "$sim_log" 2>/dev/null && break
    kill -0 "$sim_pid" 2>/dev/null || { echo "exit-check: ostrel-sim did not start" >&2; cat "$sim_log" >&2; exit 2; }
    sleep 0.1
done

logins() { grep -c -- "-> UserLoginReply: .*Result=1" "$out/sim-records.log" || true; }

# Signs the demo user in the way the sign-in page would: once the application asks for the
# page, the stand-in identity provider gets the e-mail address and the browser's redirect
# goes to the application. A user signed in before is signed in again at start without the
# page. Waits until the server has confirmed the login; false when it did not within 30 s.
sign_in() {
    local run_log="$1" before url page tx redirect
    before=$(logins)
    for _ in $(seq 300); do
        (($(logins) > before)) && return 0
        url="$(sed -n 's/^Parameters: Login,//p' "$run_log" | head -1)"
        if [[ -n "$url" ]]; then
            url="${url// /%20}"
            page="$(curl -s --max-time 5 "$url" || true)"
            tx="$(sed -n 's/.*name="tx" value="\([^"]*\)".*/\1/p' <<<"$page")"
            redirect="$(curl -s --max-time 5 -o /dev/null -w '%{redirect_url}' \
                --data-urlencode "tx=$tx" --data-urlencode "signInName=admin@demo.ostrel.test" \
                "http://127.0.0.1:$idp_port/authorize" || true)"
            [[ -n "$redirect" ]] && curl -s --max-time 5 -o /dev/null "$redirect" || true
            break
        fi
        sleep 0.1
    done
    for _ in $(seq 300); do
        (($(logins) > before)) && return 0
        sleep 0.1
    done
    return 1
}

export QTWEBENGINE_DISABLE_SANDBOX=1
now_ms() { date +%s%3N; }
limit_ms=$((limit * 1000))
times=()
failures=0
for run in $(seq "$runs"); do
    delay=$(((run * 397) % 3000))
    run_log="$out/run-$run.log"
    HOME="$home" XDG_RUNTIME_DIR="$runtime" "$app" >"$run_log" 2>&1 &
    app_pid=$!
    if ((run % 2 == 0)); then
        sign_in "$run_log" || echo "run $run: the sign-in did not complete; closing anyway" >&2
    fi
    if ! "$closer" --timeout 60000 --delay "$delay" >/dev/null; then
        if kill -0 "$app_pid" 2>/dev/null; then
            echo "run $run (close after ${delay} ms): no window to close" >&2
            kill -KILL "$app_pid" 2>/dev/null || true
            wait "$app_pid" 2>/dev/null || true
        else
            status=0
            wait "$app_pid" || status=$?
            echo "run $run (close after ${delay} ms): ended by itself before the close," \
                "exit code $status" >&2
        fi
        cp "$home/Documents/Ostrel/application/OstrelLog.txt" "$out/run-$run.OstrelLog.txt" 2>/dev/null || true
        failures=$((failures + 1))
        app_pid=""
        continue
    fi
    closed=$(now_ms)
    while kill -0 "$app_pid" 2>/dev/null && (($(now_ms) - closed < limit_ms)); do
        sleep 0.02
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        elapsed=$(($(now_ms) - closed))
        echo "run $run (close after ${delay} ms): still running ${elapsed} ms after the close" >&2
        cp "$home/Documents/Ostrel/application/OstrelLog.txt" "$out/run-$run.OstrelLog.txt" 2>/dev/null || true
        # Where it hangs, when a debugger is at hand.
        if command -v gdb >/dev/null; then
            timeout 60 gdb -p "$app_pid" -batch -ex "thread apply all bt" \
                >"$out/run-$run.stacks.txt" 2>&1 || true
        fi
        kill -KILL "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
        app_pid=""
        failures=$((failures + 1))
        continue
    fi
    status=0
    wait "$app_pid" || status=$?
    app_pid=""
    elapsed=$(($(now_ms) - closed))
    times+=("$elapsed")
    if [[ $status -ne 0 ]]; then
        echo "run $run (close after ${delay} ms): exit code $status after ${elapsed} ms" >&2
        cp "$home/Documents/Ostrel/application/OstrelLog.txt" "$out/run-$run.OstrelLog.txt" 2>/dev/null || true
        failures=$((failures + 1))
        continue
    fi
    echo "run $run (close after ${delay} ms): ended after ${elapsed} ms"
    [[ -n "${OSTREL_EXIT_CHECK_KEEP:-}" ]] || rm -f "$run_log"
done

if [[ ${#times[@]} -gt 0 ]]; then
    sorted=($(printf '%s\n' "${times[@]}" | sort -n))
    count=${#sorted[@]}
    echo "exit times (ms) of $count ended runs: min ${sorted[0]}, median ${sorted[$((count / 2))]}," \
        "max ${sorted[$((count - 1))]}"
fi
echo "$((runs - failures)) of $runs runs ended within ${limit} s with exit code 0"
[[ $failures -eq 0 ]]
