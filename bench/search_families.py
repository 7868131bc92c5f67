#!/usr/bin/env python3
"""Times zepu-search as a whole process on catalogues shaped like real folders and on the
families that keep the exact search busy, beside a plain bitset dynamic program that computes
only the largest fill (zepu_plain_subset_sum_dp) and, when asked, beside another zepu-search
(an older build) run on the same catalogue right before it.

For every run: CPU seconds (user + system) and peak memory (the largest resident set) of the
process; the search's CPU time over the program's; for the folders the seconds until the first
result within 0.01 % of the target; whether the case meets its target (folders: under 1 CPU
second; constructed families: within twice the program's time, or within 5 s where the program
cannot run). With --baseline it also checks that both builds print exactly the same.
Catalogues come from fixed seeds (bench/folder_shapes.py)."""

import argparse
import math
import os
import re
import subprocess
import sys
import threading
import time

import folder_shapes as shapes

FOLDER_SECONDS = 1.0
FAMILY_RATIO = 2.0
FAMILY_SECONDS = 5.0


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
        self.finished = os.waitstatus_to_exitcode(status) == 0
        self.wall = time.perf_counter() - start
        self.cpu = usage.ru_utime + usage.ru_stime
        self.peak_mb = usage.ru_maxrss / 1024

    def figures(self, timeout):
        if not self.finished:
            return f"{'> %gs' % timeout:>7} {'':>6}"
        return f"{self.cpu:7.2f} {self.peak_mb:6.0f}"

    def result(self):
        shown = [line for line in self.output.splitlines() if line.startswith(("Current", "Finished"))]
        if not shown:
            return "nothing shown" if self.finished else "stopped before anything was shown"
        best = re.search(r"Result: (.*? files\))", shown[-1]).group(1)
        return f"Result: {best}" if self.finished else f"stopped at {best}"


def search(tool, options, limit, sizes):
    return Run([tool, "--max", str(limit)] + [str(size) for size in sizes], options.timeout, limit)


def plain_dp(options, limit, sizes, folder, folder_dp=False):
    """The program's run, or None where its bitset would pass --dp-bytes or it is not asked for."""
    divisor = math.gcd(*sizes)
    if options.no_dp or (folder and not (options.folders_dp or folder_dp)) or limit // divisor // 8 > options.dp_bytes:
        return None
    return Run([options.dp, str(limit)] + [str(size) for size in sizes], options.timeout)


def verdict(walk, dp, folder):
    if not walk.finished:
        return "over"
    if folder and dp is not None:
        # Under a second where the program takes under two; never longer than it beyond.
        if walk.cpu < FOLDER_SECONDS:
            return "met"
        return "met" if not dp.finished or (dp.cpu >= 2 * FOLDER_SECONDS and walk.cpu <= dp.cpu) else "over"
    if folder or dp is None:
        return "met" if walk.cpu < (FOLDER_SECONDS if folder else FAMILY_SECONDS) else "over"
    # A program stopped at the timeout took longer than the search did.
    return "met" if not dp.finished or walk.cpu <= FAMILY_RATIO * max(dp.cpu, 1e-3) else "over"


def run_case(options, name, limit, sizes, folder, folder_dp=False):
    if sum(sizes) <= limit:
        print(f"{name:40} (every file fits: no search in the window)", flush=True)
        return
    base = search(options.baseline, options, limit, sizes) if options.baseline else None
    walk = search(options.tool, options, limit, sizes)
    dp = plain_dp(options, limit, sizes, folder, folder_dp)
    columns = [f"{name:40}", walk.figures(options.timeout)]
    if options.baseline:
        same = "same" if base.output == walk.output else "differs" if base.finished and walk.finished else ""
        if base.finished and walk.finished and base.output != walk.output:
            print(f"{name}: the two builds print different things", file=sys.stderr)
        columns += [base.figures(options.timeout), f"{same:>7}"]
    if dp is None:
        columns.append(f"{'-':>7} {'':>6} {'':>6}")
    else:
        ratio = f"{walk.cpu / max(dp.cpu, 1e-3):6.2f}" if walk.finished and dp.finished else ""
        columns.append(f"{dp.figures(options.timeout)} {ratio:>6}")
    first_close = f"{walk.close_after:7.3f}" if walk.close_after is not None else f"{'-':>7}"
    columns += [first_close, f"{verdict(walk, dp, folder):>4}", f" {walk.result()}"]
    print(" ".join(columns), flush=True)


def header(options, title):
    columns = [f"{title:40}", f"{'cpu s':>7} {'MB':>6}"]
    if options.baseline:
        columns += [f"{'base s':>7} {'MB':>6}", f"{'output':>7}"]
    columns += [f"{'dp s':>7} {'MB':>6} {'ratio':>6}", f"{'0.01% s':>7}", f"{'goal':>4}", " result"]
    print(" ".join(columns))


def families(options):
    header(options, "constructed and hard family")
    for shape, counts, targets in shapes.HARD:
        for count in counts:
            for target in targets:
                name = f"{shape.__name__} {count} -> {target}"
                if options.only in name:
                    run_case(options, name, shapes.TARGETS[target], shapes.catalogue(shape, count), False)


def target_of(target, sizes):
    return (target.__name__, target(sizes)) if callable(target) else (target, shapes.TARGETS[target])


def constructed(options):
    header(options, "constructed family")
    for shape, targets in shapes.CONSTRUCTED:
        sizes = shapes.catalogue(shape, 254)
        for target in targets:
            target_name, limit = target_of(target, sizes)
            name = f"{shape.__name__} -> {target_name}"
            if options.only in name:
                run_case(options, name, limit, sizes, False)


def folders_with_dp(options):
    header(options, "folder of 254 files, beside the program")
    for shape, targets in shapes.REALISTIC_WITH_DP:
        sizes = shapes.catalogue(shape, 254)
        for target in targets:
            name = f"{shape.__name__} -> {target}"
            if options.only in name:
                run_case(options, name, shapes.TARGETS[target], sizes, True, folder_dp=True)


def folders(options):
    header(options, "folder of 254 files")
    for shape in shapes.REALISTIC:
        sizes = shapes.catalogue(shape, 254)
        for target in shapes.MEDIA + shapes.EXTRA_MEDIA.get(shape, []):
            name = f"{shape.__name__} -> {target}"
            if options.only in name:
                run_case(options, name, shapes.TARGETS[target], sizes, True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tool", default="build-release/tools/zepu-search", help="the zepu-search to time")
    parser.add_argument("--baseline", help="another zepu-search to time and compare with, run right before")
    parser.add_argument("--dp", default="build-release/bench/zepu_plain_subset_sum_dp",
                        help="the plain dynamic program to compare with")
    parser.add_argument("--dp-bytes", type=float, default=1.2e9,
                        help="run the program only where its bitset takes at most this many bytes")
    parser.add_argument("--no-dp", action="store_true", help="do not run the program at all")
    parser.add_argument("--folders-dp", action="store_true",
                        help="run the program beside the folders too (their goal does not depend on it)")
    parser.add_argument("--timeout", type=float, default=60, help="seconds before a run is stopped")
    parser.add_argument("--only", default="", help="run only the cases whose name contains this")
    parser.add_argument("--set", choices=["hard", "constructed", "realistic", "shaped", "all"], default="all",
                        help="hard: the families settled before; constructed and shaped: the families and the "
                             "folders shaped like users' that are measured beside the program")
    options = parser.parse_args()
    if options.set in ("hard", "all"):
        families(options)
    if options.set in ("constructed", "all"):
        constructed(options)
    if options.set in ("shaped", "all"):
        folders_with_dp(options)
    if options.set == "all":
        print()
    if options.set in ("realistic", "all"):
        folders(options)
    return 0


if __name__ == "__main__":
    sys.exit(main())
