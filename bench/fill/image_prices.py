#!/usr/bin/env python3
"""The price of planning ISO images: many small files in deep folders, planned with the image
model (zepu-fill --all -s MEDIUM, whose default is --image iso) against the same files counted in
whole sectors (--all --image none -b 2048), and against --all --sequential with images. With
--baseline OLD an older zepu-fill runs the same commands on the same tree, in the same run, so
that the two builds' CPU seconds compare on one machine load.

The tree: FILES sparse files in FOLDERS folders, each folder under a random earlier one, so that
paths run up to about a dozen levels deep; 70 % of the files are under 20 KB, the rest up to
LARGEST (2 MB), drawn evenly on a log scale. Files are sparse: they cost no disk space. CPU seconds are
user + system of the whole process, memory its peak resident set, both from GNU time."""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

KB, MB = 1024, 1024 ** 2


def make_tree(root, files, folders, largest, seed):
    rng = random.Random(seed)
    paths = [root]
    depth = [0]
    for index in range(1, folders):
        # Folders under the deeper ones more often, up to a dozen levels.
        parent = max(rng.randrange(len(paths)), rng.randrange(len(paths)))
        if depth[parent] >= 12:
            parent = 0
        path = os.path.join(paths[parent], f"folder {index:05d} of a project")
        os.mkdir(path)
        paths.append(path)
        depth.append(depth[parent] + 1)
    for index in range(files):
        if rng.random() < 0.7:
            size = rng.randint(0, 20 * KB - 1)
        else:
            size = int(round(20 * KB * (largest * MB / (20 * KB)) ** rng.random()))
        with open(os.path.join(paths[rng.randrange(len(paths))], f"file{index:07d}.dat"), "wb") as f:
            f.truncate(size)


def timed(command):
    """CPU seconds, peak resident MiB and the summary's last line."""
    with tempfile.NamedTemporaryFile("r") as usage:
        done = subprocess.run(["/usr/bin/time", "-f", "%M %U %S", "-o", usage.name] + command,
                              capture_output=True, text=True)
        peak, user, system = usage.read().split()[-3:]
    last = done.stderr.strip().splitlines()[-1] if done.stderr.strip() else f"exit {done.returncode}"
    return float(user) + float(system), int(peak) / 1024, last


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tool", default="build-release/tools/zepu-fill")
    parser.add_argument("--baseline", help="an older zepu-fill, run on the same tree")
    parser.add_argument("--files", type=int, default=60000)
    parser.add_argument("--folders", type=int, default=5000)
    parser.add_argument("--media", default="50M,dvd")
    parser.add_argument("--largest", type=float, default=2, help="the largest files' size in MB")
    parser.add_argument("--seed", type=int, default=25)
    parser.add_argument("--tree", help="make the tree here, or use the one there, and keep it")
    parser.add_argument("--sequential", action="store_true", help="also run --all --sequential with images")
    arguments = parser.parse_args()
    scratch = arguments.tree or tempfile.mkdtemp(prefix="zepu-fill-image-prices-")
    try:
        if not arguments.tree or not os.path.exists(scratch):
            os.makedirs(scratch, exist_ok=True)
            make_tree(scratch, arguments.files, arguments.folders, arguments.largest, arguments.seed)
        tools = [("new", arguments.tool)] + ([("old", arguments.baseline)] if arguments.baseline else [])
        for medium in arguments.media.split(","):
            runs = [("--image none -b 2048", arguments.tool, ["--image", "none", "-b", "2048"])]
            for label, tool in tools:
                runs.append((f"{label}: image", tool, []))
                if arguments.sequential:
                    runs.append((f"{label}: image --sequential", tool, ["--sequential"]))
            plain = None
            for label, tool, extra in runs:
                cpu, peak, last = timed([tool, "--all", "-s", medium, *extra, scratch])
                plain = cpu if plain is None else plain
                print(f"{arguments.files} files, {medium}: {label:26} CPU {cpu:7.2f} s ({cpu / max(plain, 1e-3):5.2f}x),"
                      f" {peak:6.1f} MiB, {last}", flush=True)
    finally:
        if not arguments.tree:
            shutil.rmtree(scratch)


if __name__ == "__main__":
    sys.exit(main())
