#!/usr/bin/env python3
"""Waits until none of the given lock files is locked, at most the given number of seconds.

The package tools lock with fcntl record locks, which flock(1) does not see; this asks the
kernel with F_GETLK, so it never takes a lock itself and never keeps the tools from theirs.

Usage: wait-for-apt-locks.py SECONDS LOCKFILE...
Exit status 0 when all are free (a missing file is free), 1 when one is still held after
SECONDS, naming it; 2 on wrong usage.
"""
import fcntl
import os
import struct
import sys
import time

# struct flock on Linux: l_type, l_whence, l_start, l_len, l_pid (and padding).
FLOCK = "hhqqii"
POLL_SECONDS = 0.2


def holder(path):
    """The process id holding a lock on the file, 0 when none does."""
    try:
        fd = os.open(path, os.O_RDONLY)
    except FileNotFoundError:
        return 0
    try:
        query = struct.pack(FLOCK, fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0, 0)
        answer = fcntl.fcntl(fd, fcntl.F_GETLK, query)
        kind, _, _, _, pid, _ = struct.unpack(FLOCK, answer)
        return 0 if kind == fcntl.F_UNLCK else max(pid, 1)
    finally:
        os.close(fd)


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    try:
        bound = float(argv[1])
    except ValueError:
        print(f"seconds must be a number, not '{argv[1]}'", file=sys.stderr)
        return 2
    deadline = time.monotonic() + bound
    announced = set()
    # All at once: one taken again while another was waited for counts as well.
    while True:
        held = [(path, pid) for path in argv[2:] for pid in [holder(path)] if pid]
        if not held:
            break
        for path, pid in held:
            if path not in announced:
                announced.add(path)
                print(f"The package manager's lock {path} is held by process {pid} (the "
                      f"system's own updates, perhaps): waiting up to {bound:g} s for it.",
                      flush=True)
        if time.monotonic() >= deadline:
            path, pid = held[0]
            print(f"Gave up after {bound:g} s: the package manager's lock {path} is still "
                  f"held by process {pid}. Try again once it has finished.",
                  file=sys.stderr, flush=True)
            return 1
        time.sleep(POLL_SECONDS)
    if announced:
        print("The package manager's locks are free now; going on.", flush=True)
    return 0

if __name__ == "__main__":
    sys.exit(main(sys.argv))
