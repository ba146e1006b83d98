#!/usr/bin/env bash
# scripts/setup.sh while another process holds one of the package manager's locks, with the
# real apt-get pointed at scratch folders (APT_CONFIG) and an empty source list, in the mode
# that only waits and updates the package lists. The locks are taken as the package tools
# take them, with fcntl record locks: released once set-up has named them, set-up waits with a
# message and goes on; held past its bound, it fails naming the lock.
set -euo pipefail
setup="$1"
if [[ $(id -u) -ne 0 ]]; then
    echo "SKIP: apt-get updates its lists as root only"
    exit 77
fi
work="$(mktemp -d)"
holders=()
cleanup() {
    for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/lists/partial" "$work/archives/partial" "$work/cache" "$work/dpkg" \
    "$work/sources.list.d" "$work/preferences.d" "$work/log"
: >"$work/sources.list"
: >"$work/dpkg/status"
cat >"$work/apt.conf" <<CONF
Dir::State::lists "$work/lists/";
Dir::State::status "$work/dpkg/status";
Dir::State::extended_states "$work/extended_states";
Dir::Cache "$work/cache/";
Dir::Cache::archives "$work/archives/";
Dir::Etc::sourcelist "$work/sources.list";
Dir::Etc::sourceparts "$work/sources.list.d";
Dir::Etc::preferencesparts "$work/preferences.d";
Dir::Log "$work/log";
APT::Sandbox::User "root";
CONF
export APT_CONFIG="$work/apt.conf" OSTREL_SETUP_UPDATE_ONLY=1

lists_lock="$work/lists/lock"
archives_lock="$work/archives/lock"
frontend_lock="$work/dpkg/lock-frontend"

# Returns once the holder just started has taken its locks (the files named).
until_held() {
    local tries=0
    until [[ -e "$work/held" ]]; do
        sleep 0.05
        tries=$((tries + 1))
        ((tries < 600)) || { echo "FAIL: could not take $*"; exit 1; }
    done
    rm -f "$work/held"
}

# Holds fcntl locks on the files, as apt and dpkg take them, and lets them go one after the
# other, the first after the given seconds, the others half a second apart; returns once all
# are held.
hold() {
    local seconds="$1"
    shift
    python3 - "$work/held" "$seconds" "$@" <<'PY' &
import fcntl, sys, time
locks = [open(path, "w") for path in sys.argv[3:]]
for lock in locks:
    fcntl.lockf(lock, fcntl.LOCK_EX)
open(sys.argv[1], "w").close()
for i, lock in enumerate(locks):
    time.sleep(float(sys.argv[2]) if i == 0 else 0.5)
    fcntl.lockf(lock, fcntl.LOCK_UN)
PY
    holders+=($!)
    until_held "$@"
}

# Holds fcntl locks on the files and lets each go only once set-up's output (the file given)
# names it as held, then half a second later, so set-up is seen to wait for each whatever the
# machine's load; returns once all are held. A lock set-up never names is let go after 120 s.
hold_until_named() {
    local out="$1"
    shift
    python3 - "$work/held" "$out" "$@" <<'PY' &
import fcntl, sys, time
locks = [(path, open(path, "w")) for path in sys.argv[3:]]
for _, lock in locks:
    fcntl.lockf(lock, fcntl.LOCK_EX)
open(sys.argv[1], "w").close()
for path, lock in locks:
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        with open(sys.argv[2], errors="replace") as out:
            if "lock %s is held" % path in out.read():
                break
        time.sleep(0.05)
    time.sleep(0.5)
    fcntl.lockf(lock, fcntl.LOCK_UN)
PY
    holders+=($!)
    until_held "$@"
}

fail() {
    echo "FAIL: $1"
    echo "--- output"
    echo "$output"
    exit 1
}

# 1. All three held for a few seconds: set-up waits, names each, then updates.
out="$work/setup-output"
: >"$out"
hold_until_named "$out" "$lists_lock" "$archives_lock" "$frontend_lock"
started=$SECONDS
status=0
OSTREL_SETUP_LOCK_WAIT=60 bash "$setup" >"$out" 2>&1 || status=$?
output="$(cat "$out")"
((status == 0)) || fail "set-up failed ($status) while the locks were held for a while"
for lock in "$lists_lock" "$archives_lock" "$frontend_lock"; do
    grep -q "lock $lock is held by process" <<<"$output" || fail "no message about $lock"
done
grep -q "locks are free now" <<<"$output" || fail "no message that it goes on"
grep -q "Reading package lists" <<<"$output" || fail "the lists were not updated"
((SECONDS - started >= 1)) || fail "set-up did not wait"
wait "${holders[-1]}"

# 2. Each lock, held past the bound: set-up fails naming it, and updates nothing.
for lock in "$lists_lock" "$archives_lock" "$frontend_lock"; do
    hold 30 "$lock"
    status=0
    output="$(OSTREL_SETUP_LOCK_WAIT=1 bash "$setup" 2>&1)" || status=$?
    ((status != 0)) || fail "set-up succeeded while $lock was held past the bound"
    grep -q "Gave up after 1 s: the package manager's lock $lock is still held" <<<"$output" \
        || fail "the failure does not name $lock"
    grep -q "Reading package lists" <<<"$output" && fail "the lists were updated all the same"
    kill "${holders[-1]}"
    wait "${holders[-1]}" 2>/dev/null || true
done

# 3. Nothing held: no waiting, no message about it.
output="$(OSTREL_SETUP_LOCK_WAIT=1 bash "$setup" 2>&1)" || fail "set-up failed with no lock held"
grep -q "is held by process" <<<"$output" && fail "a message about a lock nobody held"
grep -q "Reading package lists" <<<"$output" || fail "the lists were not updated"
echo "PASS"
