#!/usr/bin/env python3
"""zepu-fill --all on the one-dimensional bin-packing literature (BPPLIB).

The instances are rebuilt from a fetched copy of the BPPLIB repository (its RAR archives,
unpacked with bsdtar from libarchive-tools) and the optima from a fetched copy of BPPLib.jl (its
Bounds.zip); every archive is checked against the checksum below before use. Each instance is
fed as `zepu-fill --all --image none -s CAPACITY --json --sizes-from LIST`, one SIZE<TAB>NAME
line per item; every plan is checked (each item once, each disc within the capacity), every
"fewest possible" against the known optimum, and a table per set gives the optimum found, the
count proven minimal, and the median and largest CPU seconds. With several --tool, each set has
one row per tool, run in the same command.

    bench/fill/install-peers.sh libarchive-tools
    bench/fill/literature_bench.py --instances /path/to/BPPLIB.git --optima /path/to/BPPLib.jl.git \\
        --tool main=/path/to/old/zepu-fill --tool new=build/tools/zepu-fill
"""

import argparse
import hashlib
import json
import pathlib
import resource
import statistics
import subprocess
import sys
import tempfile

# Archive path in its repository, and its SHA-256.
INSTANCE_ARCHIVES = {
    "Instances/Benchmarks/1_Falkenauer.rar": "e09f6ed02addc00f21db98229c17e1bdc0e42d201a3a799598594057a5a85316",
    "Instances/Benchmarks/2_Scholl.rar": "b1b0dd2c4f641256a5a5638fc5a5eb0819ac3f2da9baf1be0cad87176e5d1971",
    "Instances/Benchmarks/3_W\u00e4scher.rar": "61c703fb5a76fa3f74e4be5baad60a1ace57a11a73833843fba33f9575cfeb88",
    "Instances/Benchmarks/4_Schwerin.rar": "3c7d0a5d291cf842669cbca5d0b5249e6c0ec22476c4e0c9d9dace35571b7d59",
    "Instances/Benchmarks/5_Hard28.rar": "cee6c3417a5fd34d69da1142898e70720f32a4b37c2e555e9cc07aae83104fec",
    "Instances/Benchmarks/7_ANI_AI.rar": "049d4b37b3f67ad9a195879ec2a3f5589270ad84f33a5ed54d3da6e918e76c42",
}
OPTIMA_ARCHIVE = ("data/Bounds.zip", "95b2b484aac6dad845a0095641100daa2fdec5aeb09bab7f7017f8384c6d0648")

# The folder an instance is unpacked into names its set.
SETS = [
    ("Falkenauer U", "Falkenauer U"),
    ("Falkenauer T", "Falkenauer_T"),
    ("Scholl 1", "Scholl_1"),
    ("Scholl 2", "Scholl_2"),
    ("Scholl 3", "Scholl_3"),
    ("Schwerin 1", "Schwerin_1"),
    ("Schwerin 2", "Schwerin_2"),
    ("W\u00e4scher", "W\u00e4scher"),
    ("Hard28", "Hard28"),
    ("AI", "AI"),
    ("ANI", "ANI"),
]
CLASSICAL = [name for name, _ in SETS if name not in ("AI", "ANI")]


def blob(git_dir, path):
    return subprocess.run(["git", "-C", git_dir, "show", "HEAD:" + path], check=True, capture_output=True).stdout


def checked(data, path, expected):
    digest = hashlib.sha256(data).hexdigest()
    if digest != expected:
        sys.exit(f"{path}: checksum {digest}, expected {expected}")
    return data


def unpack(data, name, into):
    archive = into / name
    archive.write_bytes(data)
    subprocess.run(["bsdtar", "-xf", str(archive), "-C", str(into)], check=True)
    archive.unlink()


def read_optima(path):
    optima = {}
    for line in path.read_text().splitlines():
        fields = line.split()
        if len(fields) == 3:
            optima[fields[0]] = (int(fields[1]), int(fields[2]))  # best lower bound, best plan
    return optima


def read_instance(path):
    numbers = [int(word) for word in path.read_text().split()]
    count, capacity = numbers[0], numbers[1]
    sizes = numbers[2 : 2 + count]
    if len(sizes) != count:
        sys.exit(f"{path}: {len(sizes)} sizes, {count} announced")
    return capacity, sizes


def instances(root):
    found = []
    for set_name, folder in SETS:
        for path in sorted(root.rglob("*.txt")):
            if path.parent.name == folder:
                found.append((set_name, path.stem, path))
    return found


def run(tool, capacity, sizes, extra, work):
    listing = work / "sizes.txt"
    listing.write_text("".join(f"{size}\titem{at}\n" for at, size in enumerate(sizes)))
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run(
        [tool, "--all", "--image", "none", "-s", str(capacity), "--json", "--sizes-from", str(listing)] + extra,
        capture_output=True,
        text=True,
    )
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
    if done.returncode != 0:
        sys.exit(f"{tool} failed: {done.stderr.strip()}")
    return json.loads(done.stdout), cpu


# Every item on exactly one disc, every disc within the capacity.
def plan_error(plan, capacity, sizes):
    placed = []
    for disc in plan["discs"]:
        load = sum(entry["size"] for entry in disc["files"])
        if load > capacity:
            return f"disc {disc['disc']} holds {load}"
        placed += [int(entry["path"][4:]) for entry in disc["files"]]
        for entry in disc["files"]:
            if entry["size"] != sizes[int(entry["path"][4:])]:
                return f"{entry['path']} changed size"
    if sorted(placed) != list(range(len(sizes))):
        return "items missing or twice"
    if plan["leftOut"] or plan["notPlaced"] or len(plan["discs"]) != plan["discCount"]:
        return "items left out"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--instances", required=True, help="git directory of a fetched BPPLIB")
    parser.add_argument("--optima", required=True, help="git directory of a fetched BPPLib.jl")
    parser.add_argument("--tool", action="append", required=True, help="NAME=PATH of a zepu-fill, repeatable")
    parser.add_argument("--only", default="", help="run only instances whose set or name contains this")
    parser.add_argument("--time-limit", help="passed to zepu-fill")
    parser.add_argument("--classical", action="store_true", help="leave out the AI and ANI sets")
    parser.add_argument("--every", type=int, default=1, help="run every Nth instance of each set")
    parser.add_argument("--list", action="store_true", help="print each run")
    args = parser.parse_args()
    tools = [entry.split("=", 1) for entry in args.tool]
    extra = ["--time-limit", args.time_limit] if args.time_limit else []

    with tempfile.TemporaryDirectory() as scratch:
        work = pathlib.Path(scratch)
        for path, digest in INSTANCE_ARCHIVES.items():
            unpack(checked(blob(args.instances, path), path, digest), "instances.rar", work)
        unpack(checked(blob(args.optima, OPTIMA_ARCHIVE[0]), *OPTIMA_ARCHIVE), "optima.zip", work)
        optima = read_optima(work / "Bounds.txt")
        chosen = [entry for entry in instances(work) if args.only in entry[0] or args.only in entry[1]]
        per_set = {}
        for set_name, name, path in chosen:
            if args.classical and set_name not in CLASSICAL:
                continue
            per_set.setdefault(set_name, []).append((name, path))
        results = {}  # (set, tool) -> [(found, proven, cpu)]
        wrong = []
        for set_name, entries in per_set.items():
            for name, path in entries[:: args.every]:
                capacity, sizes = read_instance(path)
                lower, best = optima[name]
                for tool_name, tool in tools:
                    plan, cpu = run(tool, capacity, sizes, extra, work)
                    error = plan_error(plan, capacity, sizes)
                    discs, bound = plan["discCount"], plan["lowerBound"]
                    if error or discs < lower or bound > best or (plan["minimal"] and discs != bound):
                        wrong.append(f"{tool_name} {name}: {error or ''} {discs} discs, bound {bound}, known {lower}..{best}")
                    results.setdefault((set_name, tool_name), []).append((discs == best, plan["minimal"], cpu))
                    if args.list:
                        print(f"{tool_name}\t{set_name}\t{name}\t{discs}\t{bound}\t{best}\t{cpu:.2f}", flush=True)

    print("| set | tool | instances | optimum found | proven minimal | CPU s median | CPU s largest |")
    print("|---|---|---|---|---|---|---|")
    totals = {}
    for set_name, _ in SETS:
        for tool_name, _ in tools:
            rows = results.get((set_name, tool_name))
            if not rows:
                continue
            if set_name in CLASSICAL:
                totals.setdefault(tool_name, []).extend(rows)
            print(table_row(set_name, tool_name, rows))
    for tool_name, rows in totals.items():
        print(table_row("all classical", tool_name, rows))
    for line in wrong:
        print("WRONG", line)
    return 1 if wrong else 0


def table_row(set_name, tool_name, rows):
    cpus = [cpu for _, _, cpu in rows]
    found = sum(1 for f, _, _ in rows if f)
    proven = sum(1 for _, p, _ in rows if p)
    return (
        f"| {set_name} | {tool_name} | {len(rows)} | {found} | {proven} | "
        f"{statistics.median(cpus):.2f} | {max(cpus):.2f} |"
    )


if __name__ == "__main__":
    sys.exit(main())
