#!/usr/bin/env bash
# Builds Ostrel and its tests with clang's sanitizers and runs the test suite there:
#   asan: AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer, in build-asan/
#   tsan: ThreadSanitizer, in build-tsan/
# Qt is not instrumented: the suppression files in scripts/ name only what Qt and the system
# libraries do. Usage: scripts/sanitize.sh asan|tsan [ctest arguments...]
# Environment: OSTREL_JOBS (build and test jobs, all cores); OSTREL_TEST_TIME_FACTOR (how many
# times longer every test's guards and time-outs are; unset: the build's own, 5 for asan and
# 10 for tsan, enough for a machine loaded well beyond its cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-}"
case "$kind" in
    asan) sanitize="address,undefined" ;;
    tsan) sanitize="thread" ;;
    *)
        echo "usage: $0 asan|tsan [ctest arguments...]" >&2
        exit 2
        ;;
esac
shift
build="$root/build-$kind"
jobs="${OSTREL_JOBS:-$(nproc)}"

# clang and its sanitizer and fuzzer runtimes besides what every build needs.
"$root/scripts/setup.sh" clang libclang-rt-14-dev

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# The time factor is set on every run, so that the one given (or the default) applies: CTest's
# time-outs and the guards inside the tests, which CTest hands it, follow it.
factor="${OSTREL_TEST_TIME_FACTOR:-}"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DOSTREL_SANITIZE="$sanitize" \
        -DOSTREL_TEST_TIME_FACTOR="$factor"
else
    cmake -S "$root" -B "$build" -DOSTREL_TEST_TIME_FACTOR="$factor" >/dev/null
fi
echo "test time factor: $(sed -n 's/^OSTREL_TEST_TIME_FACTOR_APPLIED:INTERNAL=//p' "$build/CMakeCache.txt")"
cmake --build "$build" --parallel "$jobs"

export QTWEBENGINE_DISABLE_SANDBOX=1
if [[ "$kind" == asan ]]; then
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:fast_unwind_on_malloc=0:halt_on_error=1:check_initialization_order=1}"
    export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
else
    export TSAN_OPTIONS="${TSAN_OPTIONS:-suppressions=$root/scripts/tsan.supp:ignore_noninstrumented_modules=1:halt_on_error=1:second_deadlock_stack=1:print_suppressions=0}"
fi

cd "$build"
args=(--output-on-failure --parallel "$jobs")
if [[ "$kind" == asan ]]; then
    # The web engine tests (label webengine) cannot run under AddressSanitizer: the engine's
    # renderer fails in the instrumented process (its GPU command buffer is never created)
    # and the first window's teardown then waits for it for good.
    args+=(-LE webengine)
fi
ctest "${args[@]}" "$@"
