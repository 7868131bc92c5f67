#!/usr/bin/env python3
"""Times zepu-search as a whole process with the reduced walk on folder-shaped and hard
catalogues, and, where the literal walk can finish, with the literal walk too, checking that
both print the same and reporting how many times faster the reduced walk is.

Times are seconds: wall clock (the fastest of --repeat runs) and the process's CPU time
(user + system). The ratio divides CPU times, which a busy machine disturbs less."""

import argparse
import random
import resource
import subprocess
import sys
import time

MB = 1024 * 1024
CD = 650 * MB                    # the default target, 681574400 bytes
DVD = "5046586572.8"            # 4.7 GB as the window takes it (4812.8 MB): a fractional byte limit


def music(rng, n):
    return [rng.randint(3 * MB, 12 * MB) for _ in range(n)]


def photos(rng, n):
    return [rng.randint(1 * MB, 8 * MB) for _ in range(n)]


def mixed(rng, n):
    videos = max(1, n // 12)
    sizes = [rng.randint(4096, 5 * MB) for _ in range(n - videos)]
    for _ in range(videos):
        sizes.insert(rng.randrange(len(sizes) + 1), rng.randint(200 * MB, 1400 * MB))
    return sizes


def even_sizes(rng, n):
    return [2 * rng.randint(MB // 2, 6 * MB) for _ in range(n)]


def unit_and_noise(rng, n):
    return [rng.randint(1, 16) * MB + rng.randint(0, 999) for _ in range(n)]


def random31(rng, n):
    return [rng.randint(1, 2**31 - 1) for _ in range(n)]


def cases():
    for shape in (music, photos, mixed):
        for n in (12, 30, 100, 254):
            yield f"{shape.__name__} {n} files, 650 MB", shape, n, lambda sizes: str(CD)
            yield f"{shape.__name__} {n} files, 4.7 GB", shape, n, lambda sizes: DVD
    for n in (12, 20, 30, 40, 60, 100, 254):
        # An odd limit under even sizes: the best is one byte short at most, never exact.
        yield (f"even sizes {n} files, odd limit", even_sizes, n,
               lambda sizes: str(min(CD, sum(sizes) // 2) | 1))
    for n in (12, 20, 30, 40, 60, 100, 254):
        # Half the total, rounded to the unit: an exact fit would need the noise to vanish.
        yield (f"1 MB units + noise {n} files, half total", unit_and_noise, n,
               lambda sizes: str(sum(sizes) // 2 // MB * MB))
    for n in (12, 20, 30, 40, 60):
        yield f"31-bit random {n} files, half total", random31, n, lambda sizes: str(sum(sizes) // 2)


def run(tool, walk, limit, sizes, timeout):
    """Wall and CPU seconds of one run (CPU from the reaped child's usage) and its output;
    (None, None, None) after a timeout."""
    command = [tool, "--walk", walk, "--max", limit] + [str(size) for size in sizes]
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=timeout, check=True)
    except subprocess.TimeoutExpired:
        return None, None, None
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tool", default="build/tools/zepu-search", help="the zepu-search to time")
    parser.add_argument("--timeout", type=float, default=60, help="seconds before a run counts as too slow")
    parser.add_argument("--literal-max-files", type=int, default=12,
                        help="run the literal walk too up to this many files")
    parser.add_argument("--repeat", type=int, default=3, help="runs per case; the fastest counts")
    parser.add_argument("--seed", type=int, default=2026)
    parser.add_argument("--only", default="", help="run only cases whose name contains this")
    options = parser.parse_args()

    print(f"{'case':44} {'reduced':>9} {'cpu':>9} {'literal':>9} {'cpu':>9} {'ratio':>8}  result")
    for name, shape, n, limit_of in cases():
        if options.only not in name:
            continue
        rng = random.Random(f"{options.seed} {name}")
        sizes = shape(rng, n)
        limit = limit_of(sizes)
        walls, cpus, output = [], [], None
        for _ in range(options.repeat):
            wall, cpu, output = run(options.tool, "reduced", limit, sizes, options.timeout)
            if wall is None:
                break
            walls.append(wall)
            cpus.append(cpu)
        if not walls or output is None:
            print(f"{name:44} {'> %gs' % options.timeout:>9}", flush=True)
            continue
        finals = [line for line in output.splitlines() if line.startswith("Finished")]
        result = finals[-1].split(". ")[1] if finals else "nothing"
        literal_text, ratio_text = "", ""
        if n <= options.literal_max_files:
            wall, cpu, literal_output = run(options.tool, "literal", limit, sizes, options.timeout * 10)
            if wall is None:
                literal_text = "timeout"
            else:
                if literal_output != output:
                    print(f"{name}: the walks print different things", file=sys.stderr)
                    return 1
                literal_text = f"{wall:9.3f} {cpu:9.3f}"
                ratio_text = f"{cpu / max(min(cpus), 1e-6):.0f}x"
        print(f"{name:44} {min(walls):9.4f} {min(cpus):9.4f} {literal_text:>19} {ratio_text:>8}  {result}",
              flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
