#!/usr/bin/env python3
"""Times zepu-search as a whole process on catalogues shaped like real folders and on the
families that keep the exact search busy, and runs, on each hard family, a plain bitset
dynamic program that computes only the largest fill (zepu_plain_subset_sum_dp) as yardstick.

For every run: CPU seconds (user + system), wall seconds and peak memory (the largest
resident set) of the process; for the hard families also the search's CPU time over the
program's, and for the folders the seconds until the first result within 0.01 % of the target. Catalogues come from fixed seeds (bench/folder_shapes.py)."""

import argparse
import os
import re
import subprocess
import sys
import threading
import time

import folder_shapes as shapes


class Run:
    def __init__(self, command, timeout, limit=None):
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        timer = threading.Timer(timeout, process.kill)
        timer.start()
        # zepu-search writes each result as soon as it is known: note when the first one within
        # 0.01 % of the target came.
        lines = []
        self.close_after = None
        for line in process.stdout:
            lines.append(line)
            if self.close_after is None and limit and line.startswith(("Current", "Finished")):
                if int(line.split()[2]) >= 0.9999 * limit:
                    self.close_after = time.perf_counter() - start
        self.output = "".join(lines)
        _, status, usage = os.wait4(process.pid, 0)
        timer.cancel()
        process.returncode = os.waitstatus_to_exitcode(status)
        self.wall = time.perf_counter() - start
        self.finished = process.returncode == 0
        self.cpu = usage.ru_utime + usage.ru_stime
        self.peak_mb = usage.ru_maxrss / 1024

    def figures(self, timeout):
        if not self.finished:
            return f"{'> %gs' % timeout:>8} {'':>8} {'':>7}"
        return f"{self.cpu:8.2f} {self.wall:8.2f} {self.peak_mb:7.0f}"

    def result(self):
        shown = [line for line in self.output.splitlines() if line.startswith(("Current", "Finished"))]
        if not shown:
            return "nothing shown" if self.finished else "stopped before anything was shown"
        best = re.search(r"Result: (.*? files\))", shown[-1]).group(1)
        return f"Result: {best}" if self.finished else f"stopped at {best}"


def search(options, limit, sizes):
    return Run([options.tool, "--max", str(limit)] + [str(size) for size in sizes], options.timeout, limit)


def within(run):
    """Seconds until the first result within 0.01 % of the target, or "-" when none came."""
    return f"{run.close_after:8.3f}" if run.close_after is not None else f"{'-':>8}"


def hard(options):
    print(f"{'hard family':38} {'cpu s':>8} {'wall s':>8} {'peak MB':>7} | {'dp cpu':>8} {'dp MB':>7} "
          f"{'ratio':>6}  result")
    for shape, counts, targets in shapes.HARD:
        for count in counts:
            for target in targets:
                name = f"{shape.__name__} {count} files -> {target}"
                if options.only not in name:
                    continue
                sizes = shapes.catalogue(shape, count)
                limit = shapes.TARGETS[target]
                walk = search(options, limit, sizes)
                dp = Run([options.dp, str(limit)] + [str(size) for size in sizes], options.timeout)
                ratio = f"{walk.cpu / max(dp.cpu, 1e-3):6.2f}" if walk.finished and dp.finished else ""
                dp_figures = f"{dp.cpu:8.2f} {dp.peak_mb:7.0f}" if dp.finished else f"{'> %gs' % options.timeout:>8} {'':>7}"
                print(f"{name:38} {walk.figures(options.timeout)} | {dp_figures} {ratio:>6}  {walk.result()}",
                      flush=True)


def realistic(options):
    print(f"{'folder of 254 files':38} {'cpu s':>8} {'wall s':>8} {'peak MB':>7} {'0.01% s':>8}  result")
    for shape in shapes.REALISTIC:
        sizes = shapes.catalogue(shape, 254)
        for target, limit in shapes.TARGETS.items():
            name = f"{shape.__name__} -> {target}"
            if options.only not in name:
                continue
            if sum(sizes) <= limit:
                print(f"{name:38} {'(every file fits: no search in the window)':>26}")
                continue
            walk = search(options, limit, sizes)
            print(f"{name:38} {walk.figures(options.timeout)} {within(walk)}  {walk.result()}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tool", default="build-release/tools/zepu-search", help="the zepu-search to time")
    parser.add_argument("--dp", default="build-release/bench/zepu_plain_subset_sum_dp",
                        help="the plain dynamic program to compare with")
    parser.add_argument("--timeout", type=float, default=60, help="seconds before a run is stopped")
    parser.add_argument("--only", default="", help="run only the cases whose name contains this")
    parser.add_argument("--set", choices=["hard", "realistic", "all"], default="all")
    options = parser.parse_args()
    if options.set in ("hard", "all"):
        hard(options)
    if options.set == "all":
        print()
    if options.set in ("realistic", "all"):
        realistic(options)
    return 0


if __name__ == "__main__":
    sys.exit(main())
