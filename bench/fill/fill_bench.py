#!/usr/bin/env python3
"""Runs zepu-fill --all over generated folders shaped like real ones (music, photos, ebooks,
videos, ISO images, a mixed home folder; 1,000 and 10,000 files) onto cd74, dvd and bd25 with
2048-byte blocks, and over folders where a disc holds only a few large files (camera recordings
in 4 GiB chapters, ISO images from CD to DVD size, ISO images with their checksum files among
small files, DVD-Video sets in 1 GiB parts) onto dvd. Puts beside it zepu-fill --all --sequential
(disc after disc, each the fullest of what is left) and the discs that fpart, fpart on a list
sorted largest first (first-fit decreasing), dirsplit and gaffitter use for the same files.
Install the peers with bench/fill/install-peers.sh.

Files are sparse: only their sizes matter, and the folders cost no disk space. Every tool gets the
same files; those larger than a disc are left out of every tool's count. zepu-fill counts the
files' bytes in whole sectors (--image none), as the peers do; dirsplit also gets its hidden
420000-byte reserve back, so that it fills the same size. CPU seconds are user + system
of the whole process, memory its peak resident set, both from GNU time.

With --image, each case also plans ISO images (zepu-fill -s MEDIUM, whose default is --image iso,
writing graft-point catalogues) and measures every disc's real image: the larger of what
`xorriso -as mkisofs -r -J` and `genisoimage -r -J` print with -print-size for the catalogue
(xorriso alone, at -iso-level 3, where a file needs it). Beside it dirsplit as its users run it,
-s MEDIUM with its own 420000-byte reserve, its path lists measured the same way.

--million adds 1,000,000 files (photo sizes) onto dvd, zepu-fill against fpart crawling the same
tree in the same run (and with --baseline OTHER an older zepu-fill on it too); --whole-megabytes
adds 3,000 files of whole megabytes plus a few bytes onto cd74 without blocks, the family where
each disc's proof is hardest."""

import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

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


# Folders where a disc holds a few large files; each gives the whole folder's sizes.
def camera_recordings(rng):
    """150 recordings in chapters of 4,294,967,295 bytes (the FAT32 limit), each with a proxy
    a 25th of its size and a thumbnail."""
    sizes = []
    for _ in range(150):
        size = rng.randint(500 * MB, 15 * GB)
        chapters, rest = divmod(size, 4294967295)
        sizes += [4294967295] * chapters + ([rest] if rest else [])
        sizes += [size // 25, rng.randint(20 * KB, 200 * KB)]
    return sizes


def iso_cd_to_dvd(rng):
    return [log_uniform(rng, 600 * MB, 4400 * MB) for _ in range(1000)]


def iso_with_checksums(rng):
    """300 ISO images, each with its SHA-256 and MD5 file, among 3,000 small files."""
    sizes = []
    for _ in range(300):
        sizes += [iso_images(rng), rng.randint(65, 200), rng.randint(33, 120)]
    return sizes + [log_uniform(rng, KB, 5 * MB) for _ in range(3000)]


def dvd_video(rng):
    """60 DVD-Video sets: title sets in parts of 1,073,709,056 bytes with their IFO and BUP files."""
    sizes = []
    for _ in range(60):
        parts, rest = divmod(rng.randint(2500 * MB, 8 * GB), 1073709056)
        sizes += [1073709056] * parts + ([rest] if rest else [])
        for _ in range(rng.randint(2, 6)):
            sizes += [rng.randint(10 * KB, 80 * KB)] * 2
    return sizes


FEW_LARGE = [camera_recordings, iso_cd_to_dvd, iso_with_checksums, dvd_video]


def whole_megabytes(rng):
    return [rng.randint(1, 32) * MB + rng.randint(0, 4095) for _ in range(3000)]


def make_folder(root, sizes, per_folder=100):
    """Sparse files; returns [(path, size)]."""
    files = []
    for index, size in enumerate(sizes):
        folder = os.path.join(root, f"folder{index // per_folder:05d}")
        if index % per_folder == 0:
            os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, f"file{index:07d}")
        with open(path, "wb") as f:
            f.truncate(size)
        files.append((path, size))
    return files


def rounded(size, block=BLOCK):
    return -(-size // block) * block


def unused(capacity, discs, sizes, block=BLOCK):
    return [capacity - sum(rounded(sizes[path], block) for path in disc) for disc in discs]


def timed(command, **kwargs):
    """CPU seconds, peak resident MiB and the completed process; None after the timeout."""
    with tempfile.NamedTemporaryFile("r") as usage:
        try:
            done = subprocess.run(["/usr/bin/time", "-f", "%M %U %S", "-o", usage.name] + command,
                                  capture_output=True, text=True, check=True, **kwargs)
        except subprocess.TimeoutExpired:
            return None, None, None
        peak, user, system = usage.read().split()[-3:]
    return float(user) + float(system), int(peak) / 1024, done


def run_zepu(tool, root, size, extra, block=BLOCK):
    """The plan as JSON, its CPU seconds and peak MiB."""
    blocks = ["-b", str(block)] if block > 1 else []
    cpu, peak, done = timed([tool, "--all", "--image", "none", *blocks, "-s", size, "--json", *extra, root])
    return json.loads(done.stdout), cpu, peak


def paths_of(document):
    return [[f["path"] for f in disc["files"]] for disc in document["discs"]]


def run_fpart(fitting, capacity, timeout, sort=False):
    files = sorted(fitting, key=lambda entry: -entry[1]) if sort else fitting
    listing = "".join(f"{size} {path}\n" for path, size in files)
    try:
        done = subprocess.run(["fpart", "-a", "-i", "-", "-s", str(capacity), "-r", str(BLOCK)], input=listing,
                              capture_output=True, text=True, check=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    parts = {}
    for line in done.stdout.splitlines():
        number, _, path = line.split("\t", 2)
        parts.setdefault(int(number), []).append(path)
    return [parts[k] for k in sorted(parts)]


def run_fpart_sorted(fitting, capacity, timeout):
    return run_fpart(fitting, capacity, timeout, sort=True)


def run_gaffitter(fitting, capacity, timeout):
    listing = "".join(f"{size} {path}\n" for path, size in fitting)
    try:
        done = subprocess.run(["gaffitter", "--di", "--di-b", "-t", str(capacity), "-B", str(BLOCK), "-"],
                              input=listing, capture_output=True, text=True, check=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    discs, current = [], []
    for line in done.stdout.splitlines():
        if line.startswith("["):
            discs.append(current)
            current = []
        elif line:
            current.append(line)
    return discs


def run_dirsplit(fitting, capacity, timeout):
    """dirsplit writes catalogues vol_1.list, vol_2.list ... into its working folder."""
    listing = "".join(f"{rounded(size)} {path}\n" for path, size in fitting)
    work = tempfile.mkdtemp(prefix="dirsplit-")
    try:
        subprocess.run(["dirsplit", "-T", "-", "-s", str(capacity + 420000), "-b", str(BLOCK), "-o", "0", "-p",
                        "vol_"], input=listing, cwd=work, capture_output=True, text=True, check=True,
                       timeout=timeout)
        discs = []
        number = 1
        while os.path.exists(os.path.join(work, f"vol_{number}.list")):
            with open(os.path.join(work, f"vol_{number}.list")) as catalogue:
                discs.append([line.rstrip("\n").split("=", 1)[1] for line in catalogue if "=" in line])
            number += 1
        return discs
    except subprocess.TimeoutExpired:
        return None
    finally:
        shutil.rmtree(work)


PEERS = (("fpart", run_fpart), ("ffd", run_fpart_sorted), ("dirsplit", run_dirsplit), ("gaffitter", run_gaffitter))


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
    try:
        subprocess.run(["dirsplit", "-T", "-", "-s", str(capacity), "-b", str(BLOCK), "-o", "0", "-p", "vol_"],
                       input=listing, cwd=work, capture_output=True, text=True, check=True, timeout=timeout)
    except subprocess.TimeoutExpired:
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
    full = gaps[:-1] or gaps
    return f"{gaps[0]} {int(statistics.median(full))} {max(full)}"


def row(name, tool, root, files, medium, arguments):
    capacity = MEDIA[medium]
    fitting = [(path, size) for path, size in files if rounded(size) <= capacity]
    if sum(rounded(size) for _, size in fitting) <= capacity:
        return  # one disc holds it all
    plan, cpu, peak = run_zepu(tool, root, medium, [])
    sequential, sequential_cpu, _ = run_zepu(tool, root, medium, ["--sequential"])
    discs = len(plan["discs"])
    proven = sum(disc["optimal"] for disc in plan["discs"])
    peers = {}
    if arguments.peers:
        for label, run in PEERS:
            result = run(fitting, capacity, arguments.peer_timeout)
            peers[label] = len(result) if result is not None else None
    beaten = [label for label, count in peers.items() if count is not None and count < discs]
    peer_text = " ".join(f"{'>' + str(int(arguments.peer_timeout)) + 's' if c is None else c:>9}"
                         for c in peers.values())
    print(f"{name:28} {discs:6} {plan['lowerBound']:6} {'yes' if plan['minimal'] else 'NO':>7} "
          f"{proven:>5}/{discs:<5} {cpu:6.2f} {peak:6.1f} | {len(sequential['discs']):6} {sequential_cpu:6.2f} | "
          f"{peer_text}{'  MORE DISCS THAN ' + ', '.join(beaten) if beaten else ''}", flush=True)
    if arguments.image:
        sizes = dict(files)
        work = tempfile.mkdtemp(prefix="zepu-fill-images-")
        try:
            for rule in ([], ["--sequential"]):
                cpu_images, lists = run_zepu_images(tool, root, medium, work, rule)
                print(f"{'':28} zepu-fill image {' '.join(rule) or '(fewest discs)':14} {len(lists):5} discs, "
                      f"{cpu_images:6.2f} CPU s, unused on the image: "
                      f"{describe_images(image_gaps(capacity, lists, sizes))}", flush=True)
            split_lists = run_dirsplit_images(fitting, capacity, arguments.peer_timeout, work)
            if split_lists is None:
                print(f"{'':28} dirsplit image (timed out)", flush=True)
            else:
                print(f"{'':28} dirsplit image {len(split_lists):5} discs, unused on the image: "
                      f"{describe_images(image_gaps(capacity, split_lists, sizes))}", flush=True)
        finally:
            shutil.rmtree(work)
    if arguments.detail:
        sizes = dict(files)
        print(f"{'':28} unused bytes (disc 1, median and largest of the full discs): "
              f"{describe(unused(capacity, paths_of(plan), sizes))}; sequential "
              f"{describe(unused(capacity, paths_of(sequential), sizes))}", flush=True)


def million(tool, arguments):
    """1,000,000 photo-sized files in folders of 1,000 onto dvd: zepu-fill and fpart on the tree."""
    scratch = tempfile.mkdtemp(prefix="zepu-fill-million-")
    try:
        rng = random.Random(1000000)
        make_folder(scratch, [photos(rng) for _ in range(1000000)], per_folder=1000)
        tools = [("zepu-fill --all", tool)] + ([("baseline --all", arguments.baseline)] if arguments.baseline else [])
        commands = [(label, [path, "--all", "--image", "none", "-b", str(BLOCK), "-s", "dvd", scratch])
                    for label, path in tools]
        commands.append(("fpart", ["fpart", "-s", str(MEDIA["dvd"]), "-r", str(BLOCK), scratch]))
        plans = set()
        for label, command in commands:
            cpu, peak, done = timed(command)
            if label != "fpart":
                plans.add(done.stdout)
            discs = (done.stderr.strip().splitlines()[-1] if label != "fpart"
                     else done.stdout.strip().splitlines()[-1].split("\t")[0] + " discs")
            print(f"1000000 files, dvd: {label:16} CPU {cpu:6.2f} s, {peak:6.1f} MiB, {discs}", flush=True)
        if arguments.baseline:
            print(f"1000000 files, dvd: the baseline's plan is {'the same' if len(plans) == 1 else 'NOT the same'}",
                  flush=True)
    finally:
        shutil.rmtree(scratch)


def megabytes(tool):
    """3,000 files of whole megabytes plus a few bytes onto cd74, without blocks."""
    scratch = tempfile.mkdtemp(prefix="zepu-fill-megabytes-")
    try:
        make_folder(scratch, whole_megabytes(random.Random(3000)))
        for extra in ([], ["--sequential"]):
            plan, cpu, peak = run_zepu(tool, scratch, "cd74", extra, block=1)
            discs = len(plan["discs"])
            proven = sum(disc["optimal"] for disc in plan["discs"])
            print(f"whole megabytes 3000 cd74 {' '.join(['--all'] + extra):18} {discs} discs, bound "
                  f"{plan['lowerBound']}, {'minimal' if plan['minimal'] else 'not proven minimal'}, {proven} discs "
                  f"proven fullest, CPU {cpu:.2f} s, {peak:.1f} MiB", flush=True)
    finally:
        shutil.rmtree(scratch)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tool", default="build-release/tools/zepu-fill")
    parser.add_argument("--only", default="", help="run only cases whose name contains this")
    parser.add_argument("--peers", action=argparse.BooleanOptionalAction, default=True)
    parser.add_argument("--detail", action="store_true", help="print the unused bytes of the discs too")
    parser.add_argument("--peer-timeout", type=float, default=300)
    parser.add_argument("--image", action="store_true",
                        help="also plan ISO images and measure each disc's real image (zepu-fill, dirsplit)")
    parser.add_argument("--million", action="store_true", help="add 1,000,000 files onto dvd (about 70 s)")
    parser.add_argument("--whole-megabytes", action="store_true", help="add the whole-megabyte family")
    parser.add_argument("--baseline", help="with --million, also run this zepu-fill (an older build) on the same "
                                           "tree and say whether both print the same plan")
    arguments = parser.parse_args()

    print(f"{'case':28} {'discs':>6} {'bound':>6} {'minimal':>7} {'fullest':>11} {'CPU s':>6} {'MiB':>6} | "
          f"{'seq.':>6} {'CPU s':>6} | {'fpart':>9} {'ffd':>9} {'dirsplit':>9} {'gaffitter':>9}")
    cases = [(f"{shape.__name__} {count}", shape, count, list(MEDIA)) for shape in SHAPES for count in (1000, 10000)]
    cases += [(shape.__name__.replace("_", " "), shape, None, ["dvd"]) for shape in FEW_LARGE]
    for name, shape, count, media in cases:
        if not any(arguments.only in f"{name} {medium}" for medium in media):
            continue
        scratch = tempfile.mkdtemp(prefix="zepu-fill-bench-")
        try:
            if count:
                rng = random.Random(count + SHAPES.index(shape))
                sizes = [shape(rng) for _ in range(count)]
            else:
                sizes = shape(random.Random(shape.__name__))
            files = make_folder(scratch, sizes)
            for medium in media:
                if arguments.only in f"{name} {medium}":
                    row(f"{name} {medium}", arguments.tool, scratch, files, medium, arguments)
        finally:
            shutil.rmtree(scratch)
    if arguments.whole_megabytes:
        megabytes(arguments.tool)
    if arguments.million:
        million(arguments.tool, arguments)


if __name__ == "__main__":
    sys.exit(main())
