#!/usr/bin/env python3
"""Runs a command and prints its wall-clock and CPU seconds (user + system of the command and
its children) as "WALL CPU". CPU time is steadier than wall time on a busy machine, so the
benchmarks compare CPU seconds and show wall seconds beside them.
Usage: timeit.py [--stdin FILE] [--stdout FILE] -- COMMAND ARGS..."""
import os, resource, subprocess, sys, time

args = sys.argv[1:]
stdin = stdout = None
while args and args[0] != "--":
    if args[0] == "--stdin":
        stdin = open(args[1], "rb"); args = args[2:]
    elif args[0] == "--stdout":
        stdout = open(args[1], "wb"); args = args[2:]
    else:
        sys.exit("usage: timeit.py [--stdin F] [--stdout F] -- CMD...")
args = args[1:]
before = resource.getrusage(resource.RUSAGE_CHILDREN)
t0 = time.monotonic()
rc = subprocess.call(args, stdin=stdin, stdout=stdout or subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wall = time.monotonic() - t0
after = resource.getrusage(resource.RUSAGE_CHILDREN)
cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
if rc != 0:
    sys.exit(f"command failed ({rc}): {' '.join(args)}")
print(f"{wall:.3f} {cpu:.3f} {after.ru_maxrss}")
