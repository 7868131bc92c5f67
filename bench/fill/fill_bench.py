#!/usr/bin/env python3
"""Runs zepu-fill --all over generated folders shaped like real ones (music, photos, ebooks,
videos, ISO images, a mixed home folder; 1,000 and 10,000 files) onto cd74, dvd and bd25 with
2048-byte blocks, and puts beside it what gaffitter, dirsplit and fpart leave unused on the same
files. Install the three with bench/fill/install-peers.sh.

Files are sparse: only their sizes matter, and the folders cost no disk space. Every tool gets the
same files; those larger than a disc are left out of every tool's count. Unused bytes are counted
the same way for every tool: the disc's size less its files rounded up to whole 2048-byte
sectors (dirsplit also gets its hidden 420000-byte reserve back, so that it fills the same
size). Times are wall-clock seconds of the whole process; memory is its peak resident set.

With --image, each case also plans ISO images (zepu-fill -s MEDIUM, whose default is --image iso,
writing graft-point catalogues) and measures every disc's real image: the larger of what
`xorriso -as mkisofs -r -J` and `genisoimage -r -J` print with -print-size for the catalogue
(xorriso alone, at -iso-level 3, where a file needs it). Beside it dirsplit as its users run it,
-s MEDIUM with its own 420000-byte reserve, its path lists measured the same way."""

import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

KB, MB, GB = 1024, 1024 ** 2, 1024 ** 3
MEDIA = {"cd74": 681984000, "dvd": 4700372992, "bd25": 25025314816}
BLOCK = 2048


def log_uniform(rng, low, high):
    return int(round(low * (high / low) ** rng.random()))


def music(rng):
    return rng.randint(15 * MB, 45 * MB) if rng.random() < 0.1 else rng.randint(2500 * KB, 12 * MB)


def photos(rng):
    return rng.randint(20 * MB, 30 * MB) if rng.random() < 0.15 else rng.randint(1500 * KB, 8 * MB)


def ebooks(rng):
    return log_uniform(rng, 100 * KB, 30 * MB)


def videos(rng):
    return log_uniform(rng, 50 * MB, 4 * GB)


def iso_images(rng):
    return rng.randint(2 * GB, 4400 * MB) if rng.random() < 0.4 else rng.randint(300 * MB, 700 * MB)


def mixed(rng):
    roll = rng.random()
    if roll < 0.70:
        return log_uniform(rng, 4 * KB, 2 * MB)
    if roll < 0.85:
        return photos(rng)
    if roll < 0.95:
        return music(rng)
    return videos(rng)


SHAPES = [music, photos, ebooks, videos, iso_images, mixed]


def make_folder(root, shape, count, seed):
    """Sparse files in folders of 100; returns [(path, size)]."""
    rng = random.Random(seed)
    files = []
    for index in range(count):
        folder = os.path.join(root, f"folder{index // 100:03d}")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, f"file{index:05d}")
        size = shape(rng)
        with open(path, "wb") as f:
            f.truncate(size)
        files.append((path, size))
    return files


def rounded(size):
    return -(-size // BLOCK) * BLOCK


def unused(capacity, discs, sizes):
    return [capacity - sum(rounded(sizes[path]) for path in disc) for disc in discs]


def run_zepu(tool, root, medium):
    """Wall and CPU seconds, peak resident MiB, the discs' paths, and whether every disc is proven
    optimal. GNU time measures the peak: a child forked from this script would count the
    script's own pages in its peak."""
    with tempfile.NamedTemporaryFile("r") as usage:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M %U %S", "-o", usage.name, tool, "--all", "-b", str(BLOCK),
                               "--image", "none", "-s", medium, "--json", root], capture_output=True, text=True, check=True)
        seconds = time.perf_counter() - start
        peak, user, system = usage.read().split()
    document = json.loads(done.stdout)
    discs = [[f["path"] for f in disc["files"]] for disc in document["discs"]]
    optimal = all(disc["optimal"] for disc in document["discs"])
    return seconds, float(user) + float(system), int(peak) / 1024, discs, optimal


def run_peer(command, listing, timeout, cwd=None):
    """Seconds and stdout of a peer given `listing` on stdin; (None, None) after the timeout."""
    start = time.perf_counter()
    try:
        done = subprocess.run(command, input=listing, cwd=cwd, capture_output=True, text=True, check=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, None
    return time.perf_counter() - start, done.stdout


def run_gaffitter(fitting, capacity, timeout):
    listing = "".join(f"{size} {path}\n" for path, size in fitting)
    seconds, out = run_peer(["gaffitter", "--di", "--di-b", "-t", str(capacity), "-B", str(BLOCK), "-"],
                            listing, timeout)
    if out is None:
        return None, None
    discs, current = [], []
    for line in out.splitlines():
        if line.startswith("["):
            discs.append(current)
            current = []
        elif line:
            current.append(line)
    return seconds, discs


def run_fpart(fitting, capacity, timeout):
    listing = "".join(f"{size} {path}\n" for path, size in fitting)
    seconds, out = run_peer(["fpart", "-a", "-i", "-", "-s", str(capacity), "-r", str(BLOCK)], listing, timeout)
    if out is None:
        return None, None
    parts = {}
    for line in out.splitlines():
        number, _, path = line.split("\t", 2)
        parts.setdefault(int(number), []).append(path)
    return seconds, [parts[k] for k in sorted(parts)]


def run_dirsplit(fitting, capacity, timeout):
    """dirsplit writes catalogues vol_1.list, vol_2.list ... into its working folder."""
    listing = "".join(f"{rounded(size)} {path}\n" for path, size in fitting)
    work = tempfile.mkdtemp(prefix="dirsplit-")
    try:
        seconds, out = run_peer(["dirsplit", "-T", "-", "-s", str(capacity + 420000), "-b", str(BLOCK), "-o", "0",
                                 "-p", "vol_"], listing, timeout, cwd=work)
        if out is None:
            return None, None
        discs = []
        number = 1
        while os.path.exists(os.path.join(work, f"vol_{number}.list")):
            with open(os.path.join(work, f"vol_{number}.list")) as catalogue:
                discs.append([line.rstrip("\n").split("=", 1)[1] for line in catalogue if "=" in line])
            number += 1
        return seconds, discs
    finally:
        shutil.rmtree(work)


def image_size(catalogue, level3):
    """The larger of the two makers' images of a graft-point list, in bytes."""
    sizes = []
    makers = [["xorriso", "-as", "mkisofs", "-r", "-J"] + (["-iso-level", "3"] if level3 else [])]
    if not level3:
        makers.append(["genisoimage", "-quiet", "-r", "-J"])
    for maker in makers:
        done = subprocess.run(maker + ["-print-size", "-graft-points", "-path-list", catalogue],
                              capture_output=True, text=True)
        if done.returncode == 0 and done.stdout.split():
            sizes.append(int(done.stdout.split()[-1]) * BLOCK)
    return max(sizes) if sizes else None


def image_gaps(capacity, catalogues, sizes_by_source):
    """Unused bytes per disc on its real image (negative: the image does not fit)."""
    gaps = []
    for catalogue in catalogues:
        with open(catalogue, encoding="utf-8", errors="surrogateescape") as lines:
            sources = [line.rstrip("\n").split("=", 1)[1].replace("\\=", "=") for line in lines if "=" in line]
        level3 = any(sizes_by_source.get(source, 0) > 0xFFFFFFFF for source in sources)
        size = image_size(catalogue, level3)
        gaps.append(None if size is None else capacity - size)
    return gaps


def run_zepu_images(tool, root, medium, work, rule):
    """zepu-fill planning images by `rule` (its options), with a catalogue per disc in `work`;
    CPU seconds and the lists."""
    prefix = os.path.join(work, "zepu" + "".join(rule) + "-")
    with tempfile.NamedTemporaryFile("r") as usage:
        subprocess.run(["/usr/bin/time", "-f", "%U %S", "-o", usage.name, tool, "--all", "-s", medium] + rule +
                       ["--catalogue", prefix + "%d.list", "--json", root], capture_output=True, text=True,
                       check=True)
        user, system = usage.read().split()
    number, lists = 1, []
    while os.path.exists(f"{prefix}{number}.list"):
        lists.append(f"{prefix}{number}.list")
        number += 1
    return float(user) + float(system), lists


def run_dirsplit_images(fitting, capacity, timeout, work):
    """dirsplit -s MEDIUM as its users run it (its reserve kept); its path lists in `work`."""
    listing = "".join(f"{rounded(size)} {path}\n" for path, size in fitting)
    if run_peer(["dirsplit", "-T", "-", "-s", str(capacity), "-b", str(BLOCK), "-o", "0", "-p", "vol_"], listing,
                timeout, cwd=work)[1] is None:
        return None
    number, lists = 1, []
    while os.path.exists(os.path.join(work, f"vol_{number}.list")):
        lists.append(os.path.join(work, f"vol_{number}.list"))
        number += 1
    return lists


def describe_images(gaps):
    """Full discs' median unused bytes on the real image, the largest, and the discs over."""
    measured = [g for g in gaps if g is not None]
    full = measured[:-1] or measured
    over = sum(1 for g in measured if g < 0)
    if not full:
        return "-"
    return f"median {int(statistics.median(full)):>9} largest {max(full):>9} over {over}"


def describe(gaps):
    """Unused bytes: disc 1, the median and the largest of the full discs (all but the last)."""
    if not gaps:
        return "-"
    full = gaps[:-1] or gaps
    return f"{gaps[0]:>10} {int(statistics.median(full)):>10} {max(full):>10}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tool", default="build-release/tools/zepu-fill")
    parser.add_argument("--only", default="", help="run only cases whose name contains this")
    parser.add_argument("--peers", action=argparse.BooleanOptionalAction, default=True)
    parser.add_argument("--detail", action="store_true", help="print every disc's unused bytes")
    parser.add_argument("--peer-timeout", type=float, default=300)
    parser.add_argument("--image", action="store_true",
                        help="also plan ISO images and measure each disc's real image (zepu-fill, dirsplit)")
    arguments = parser.parse_args()

    print("case                      tool       discs     wall    CPU    MiB  unused: disc 1     median    largest"
          "  (full discs)")
    for shape in SHAPES:
        for count in (1000, 10000):
            scratch = tempfile.mkdtemp(prefix="zepu-fill-bench-")
            try:
                files = make_folder(scratch, shape, count, seed=count + SHAPES.index(shape))
                sizes = dict(files)
                for medium, capacity in MEDIA.items():
                    name = f"{shape.__name__} {count} {medium}"
                    if arguments.only not in name:
                        continue
                    fitting = [(path, size) for path, size in files if rounded(size) <= capacity]
                    seconds, cpu, peak, discs, optimal = run_zepu(arguments.tool, scratch, medium)
                    gaps = unused(capacity, discs, sizes)
                    print(f"{name:25} zepu-fill {len(discs):6} {seconds:8.2f} {cpu:6.2f} {peak:6.1f} {describe(gaps)}"
                          f"  {'all optimal' if optimal else 'NOT ALL PROVEN OPTIMAL'}", flush=True)
                    results = {"zepu-fill": gaps}
                    if arguments.peers:
                        for label, run in (("gaffitter", run_gaffitter), ("fpart", run_fpart),
                                           ("dirsplit", run_dirsplit)):
                            peer_seconds, peer_discs = run(fitting, capacity, arguments.peer_timeout)
                            if peer_discs is None:
                                print(f"{'':25} {label:10} (timed out)", flush=True)
                                continue
                            results[label] = unused(capacity, peer_discs, sizes)
                            print(f"{'':25} {label:10} {len(peer_discs):5} {peer_seconds:8.2f}               "
                                  f"{describe(results[label])}", flush=True)
                        best_peer = min((min(g[:-1] or g) for label, g in results.items() if label != "zepu-fill"),
                                        default=None)
                        if best_peer is not None and gaps and gaps[0] > best_peer:
                            print(f"{'':25} disc 1 emptier than a peer's fullest disc ({best_peer})")
                    if arguments.image:
                        work = tempfile.mkdtemp(prefix="zepu-fill-images-")
                        try:
                            for rule in ([], ["--sequential"]):
                                cpu_images, lists = run_zepu_images(arguments.tool, scratch, medium, work, rule)
                                image_results = image_gaps(capacity, lists, sizes)
                                print(f"{'':25} zepu-fill image {' '.join(rule) or '(fewest discs)':14} {len(lists):5} "
                                      f"discs, {cpu_images:6.2f} CPU s, unused on the image: "
                                      f"{describe_images(image_results)}", flush=True)
                            split_lists = run_dirsplit_images(fitting, capacity, arguments.peer_timeout, work)
                            if split_lists is None:
                                print(f"{'':25} dirsplit image (timed out)", flush=True)
                            else:
                                split_results = image_gaps(capacity, split_lists, sizes)
                                print(f"{'':25} dirsplit image {len(split_lists):5} discs, unused on the image: "
                                      f"{describe_images(split_results)}", flush=True)
                        finally:
                            shutil.rmtree(work)
                    if arguments.detail:
                        for label, g in results.items():
                            print(f"{'':25} {label:10} every disc: {' '.join(map(str, g))}")
            finally:
                shutil.rmtree(scratch)


if __name__ == "__main__":
    sys.exit(main())
