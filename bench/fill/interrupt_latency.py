#!/usr/bin/env python3
"""How quickly zepu-fill answers a stop signal at each stage of a run.

Makes a tree shaped like a large photo archive (FOLDERS folders of FILES files each, sparse),
then runs zepu-fill on it (three DVDs in whole sectors, or with --all every file on the fewest
DVDs; each run bounded by --time-limit) again and again and sends SIGINT (or --signal) at a
time drawn evenly across the run it would have made: while it reads the files, while it
searches, while it writes. For each stage it prints how many runs were stopped there, the
median and largest time from the signal to the program's end (wall time: the machine's load
counts, so read it beside the load printed first), and the CPU time the program used after the
signal (to the clock tick), which load does not inflate. The target is 0.2 s everywhere.

Usage: interrupt_latency.py ZEPU_FILL [--folders 300] [--files 1000] [--runs 30] [--time-limit 10] [--all]
"""
import argparse
import os
import random
import signal
import statistics
import subprocess
import tempfile
import time


def make_tree(root, folders, files):
    rng = random.Random(7)
    for folder in range(folders):
        path = os.path.join(root, f"album {folder:04d}")
        os.mkdir(path)
        for index in range(files):
            with open(os.path.join(path, f"IMG_{index:05d}.jpg"), "wb") as handle:
                handle.truncate(rng.randint(1_000_000, 8_000_000))


def cpu_seconds(pid):
    """User and system time a running process has used, from /proc (in clock ticks)."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run_once(tool, arguments, delay, which):
    child = subprocess.Popen([tool] + arguments, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    time.sleep(delay)
    sent = time.monotonic()
    try:
        used = cpu_seconds(child.pid)
    except (OSError, IndexError):
        used = None
    # Not child.send_signal: it reaps a child that has ended already, and wait4 below would
    # find none. Until then the pid stays the child's, ended or not.
    os.kill(child.pid, which)
    err = child.stderr.read()
    _, status, usage = os.wait4(child.pid, 0)
    ended = time.monotonic()
    child.returncode = os.waitstatus_to_exitcode(status)
    text = err.decode(errors="replace")
    if child.returncode == 0 or used is None:
        return "ended before the signal", 0.0, 0.0
    stage = "reading" if "while reading the files" in text else "searching or writing"
    return stage, ended - sent, max(0.0, usage.ru_utime + usage.ru_stime - used)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("--folders", type=int, default=300)
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--signal", default="SIGINT")
    parser.add_argument("--time-limit", type=float, default=10, help="bounds each run")
    parser.add_argument("--all", action="store_true", help="every file on the fewest discs: a long search")
    options = parser.parse_args()
    which = getattr(signal, options.signal)
    with tempfile.TemporaryDirectory(prefix="zepu-interrupt-") as root:
        make_tree(root, options.folders, options.files)
        discs = ["--all"] if options.all else ["-n", "3"]
        arguments = discs + ["-b", "2048", "-s", "dvd", "--time-limit", str(options.time_limit), root]
        start = time.monotonic()
        subprocess.run([options.tool] + arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        whole = time.monotonic() - start
        print(f"{options.folders * options.files} files; a whole run takes {whole:.2f} s; load {os.getloadavg()[0]:.1f}")
        stages = {}
        rng = random.Random(11)
        for _ in range(options.runs):
            stage, wall, cpu = run_once(options.tool, arguments, rng.uniform(0.01, whole), which)
            stages.setdefault(stage, []).append((wall, cpu))
        for stage, runs in sorted(stages.items()):
            walls = [wall for wall, _ in runs]
            cpus = [cpu for _, cpu in runs]
            print(f"{stage:24} {len(runs):3} runs  wall median {statistics.median(walls) * 1000:6.0f} ms,"
                  f" largest {max(walls) * 1000:6.0f} ms;  CPU after the signal median"
                  f" {statistics.median(cpus) * 1000:5.0f} ms, largest {max(cpus) * 1000:5.0f} ms")


if __name__ == "__main__":
    main()
