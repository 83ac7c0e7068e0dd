#!/usr/bin/env python3
"""Start-up time and peak memory of programs that print, at their first
complete paint, the monotonic clock in nanoseconds and their peak resident
memory in KiB. Each program runs several times, interleaved; the medians
and the ratio of each program to the first are reported.

    measure.py RUNS NAME=PROGRAM [NAME=PROGRAM ...]
"""

import os
import statistics
import subprocess
import sys
import time


def run_once(program):
    start = time.monotonic_ns()
    out = subprocess.run([program], check=True, capture_output=True, text=True,
                         timeout=60).stdout.split()
    painted_ns, peak_kib = int(out[0]), int(out[1])
    return (painted_ns - start) / 1e6, peak_kib / 1024


def main():
    runs = int(sys.argv[1])
    programs = [arg.split("=", 1) for arg in sys.argv[2:]]
    results = {name: [] for name, _ in programs}
    for name, program in programs:  # one warm-up each, for the file cache
        run_once(program)
    for _ in range(runs):
        for name, program in programs:
            results[name].append(run_once(program))

    floor_name = programs[0][0]
    floor_ms = statistics.median(r[0] for r in results[floor_name])
    floor_mib = statistics.median(r[1] for r in results[floor_name])
    print(f"{'program':<16}{'start-up ms':>12}{'ratio':>8}{'peak MiB':>10}{'ratio':>8}")
    for name, _ in programs:
        ms = statistics.median(r[0] for r in results[name])
        mib = statistics.median(r[1] for r in results[name])
        print(f"{name:<16}{ms:>12.1f}{ms / floor_ms:>8.2f}{mib:>10.1f}{mib / floor_mib:>8.2f}")
    print(f"medians of {runs} runs each, platform {os.environ.get('QT_QPA_PLATFORM', 'xcb')}")


if __name__ == "__main__":
    main()
