#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and fuzzes one of them or all, each for
# the given time, on a working copy of its seed corpus. Prints executions, coverage and
# crashes per target; every crashing input found is copied into the target's corpus folder
# (tests/fuzz/corpus/<target>/) for triage, where the replay test then fails until it is fixed.
#
# Usage: scripts/fuzz.sh [target|all] [seconds]     (default: all, 600 seconds each)
# Environment: OSTREL_FUZZ_BUILD_DIR (build-fuzz), OSTREL_FUZZ_JOBS (parallel fuzzing
# processes per target, 1), OSTREL_FUZZ_PARALLEL (targets fuzzed side by side, one per
# core), OSTREL_JOBS (build jobs, all cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OSTREL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
which="${1:-all}"
seconds="${2:-600}"
jobs="${OSTREL_FUZZ_JOBS:-1}"

mapfile -t all < <(cd "$root/tests/fuzz" && ls fuzz_*.cpp | sed -e 's/^fuzz_//' -e 's/\.cpp$//')
if [[ "$which" == all ]]; then
    targets=("${all[@]}")
elif [[ " ${all[*]} " == *" $which "* ]]; then
    targets=("$which")
else
    echo "unknown target '$which'; one of: all ${all[*]}" >&2
    exit 2
fi
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "seconds must be a number, not '$seconds'" >&2; exit 2; }

# clang and its sanitizer and fuzzer runtimes besides what every build needs.
"$root/scripts/setup.sh" clang libclang-rt-14-dev

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DOSTREL_FUZZ=ON
fi
cmake --build "$build" --parallel "${OSTREL_JOBS:-$(nproc)}" \
    --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false'
# Qt's own allocations are not ours to chase: leaks are left to the sanitizer builds.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Longest input per target: long enough to pass the reader's own limits.
max_len() {
    case "$1" in
        http_request) echo 24576 ;;    # past the 16 KiB head limit
        settings_file | settings_payload | instrument_catalog) echo 70000 ;; # past the 64 KiB payload limit
        chrono_totals) echo 70000 ;;   # past the 64 KiB totals-file bound
        *) echo 16384 ;;
    esac
}

# Fuzzes one target and leaves its summary line in its work folder.
fuzz_one() {
    local name="$1"
    local work="$build/fuzz-work/$name"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp "$root/tests/fuzz/corpus/$name/"* "$work/corpus/"
    echo "=== fuzz_$name for $seconds s"
    # Forked, so that one crash does not end the run: every crash is kept and counted.
    (cd "$work" && "$build/tests/fuzz/fuzz_$name" -fork="$jobs" -ignore_crashes=1 \
        -ignore_ooms=1 -ignore_timeouts=1 -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len="$(max_len "$name")" \
        -artifact_prefix="$work/artifacts/" corpus) >"$work/log.txt" 2>&1 || true
    local line execs cov ft corp found copied artifact base
    line=$(grep -E '^#[0-9]+: cov: ' "$work/log.txt" | tail -n 1 || true)
    execs=$(sed -nE 's/^#([0-9]+): .*/\1/p' <<<"$line")
    cov=$(sed -nE 's/.* cov: ([0-9]+) .*/\1/p' <<<"$line")
    ft=$(sed -nE 's/.* ft: ([0-9]+) .*/\1/p' <<<"$line")
    corp=$(sed -nE 's/.* corp: ([0-9]+) .*/\1/p' <<<"$line")
    found=$(find "$work/artifacts" -type f | wc -l)
    copied=0
    for artifact in "$work/artifacts/"*; do
        [[ -f "$artifact" ]] || continue
        base=$(basename "$artifact")
        if [[ ! -e "$root/tests/fuzz/corpus/$name/$base" ]]; then
            cp "$artifact" "$root/tests/fuzz/corpus/$name/$base"
            copied=$((copied + 1))
        fi
    done
    printf '%-18s executions %-10s coverage %-6s features %-7s corpus %-6s crashes %s (%s new ones copied to tests/fuzz/corpus/%s)\n' \
        "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$found" "$copied" "$name" \
        >"$work/summary.txt"
    cat "$work/summary.txt"
    echo "    log: $work/log.txt"
}

# Targets run side by side, at most one per core (OSTREL_FUZZ_PARALLEL).
parallel="${OSTREL_FUZZ_PARALLEL:-$(nproc)}"
running=0
for name in "${targets[@]}"; do
    if ((running >= parallel)); then
        wait -n || true
        running=$((running - 1))
    fi
    fuzz_one "$name" &
    running=$((running + 1))
done
wait

summary=()
status=0
for name in "${targets[@]}"; do
    summary+=("$(cat "$build/fuzz-work/$name/summary.txt")")
    [[ "$(find "$build/fuzz-work/$name/artifacts" -type f | wc -l)" -gt 0 ]] && status=1
done
echo "=== summary"
printf '%s\n' "${summary[@]}"
exit "$status"
