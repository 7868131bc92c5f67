#!/usr/bin/env python3
"""README's zepu-fill examples, run as written on a small tree of sparse files (Music, Photos),
print what README shows in form: the same kinds of summary lines, list lines and JSON fields, the
figures aside.

Usage: readme-examples-test.py path/to/zepu-fill path/to/README.md
"""
import json
import os
import random
import re
import subprocess
import sys
import tempfile

tool, readme = sys.argv[1], sys.argv[2]

SUMMARY = re.compile(r"^(disc \d+: |not placed: |\d+ discs?[,;] |zepu-fill: )")


def form(line):
    """A summary line with its figures, plurals and verdicts made alike."""
    line = re.sub(r"best found, up to \d+ bytes short of the optimum|best found|optimal", "VERDICT", line)
    line = re.sub(r", the fewest possible$|; at least \d+ (is|are) needed$", " COUNT", line)
    line = re.sub(r"\b(disc|file)s\b", r"\1", line)
    return re.sub(r"\d+(\.\d+)?", "N", line)


def list_form(line):
    """A list line: disc and size as figures, and the folder the path starts in."""
    disc, size, path = line.split("\t")
    return f"{form(disc)}\t{form(size)}\t{path.split('/')[0]}/"


def examples(text):
    """Each "$ zepu-fill" block of README: its command and the lines it shows."""
    blocks, current = [], None
    for line in text.splitlines():
        if line.startswith("    $ zepu-fill "):
            current = (line[6:], [])
            blocks.append(current)
        elif current is not None and line.startswith("    ") and line.strip():
            current[1].append(line[4:])
        else:
            current = None
    return blocks


def json_fields(text):
    """The fields of README's JSON excerpt, in order."""
    block = re.search(r"\n    \{\n(.*?)\n    \.\.\.", text, re.S)
    return re.findall(r'"(\w+)":', block.group(1)) if block else []


def make_fixture(root):
    random.seed(27)
    for album in range(1, 4):
        folder = os.path.join(root, "Music", f"Album {album:02}")
        os.makedirs(folder)
        for track in range(1, 13):
            with open(os.path.join(folder, f"{track:02} Track.mp3"), "wb") as f:
                f.truncate(random.randint(8, 32) * 1000003)
    os.makedirs(os.path.join(root, "Photos"))
    for photo in range(1, 61):
        with open(os.path.join(root, "Photos", f"IMG_{photo:04}.jpg"), "wb") as f:
            f.truncate(random.randint(90, 120) * 1000033)


def field_order(document):
    seen = []

    def walk(value):
        if isinstance(value, dict):
            for key, inner in value.items():
                if key not in seen:
                    seen.append(key)
                walk(inner)
        elif isinstance(value, list):
            for inner in value:
                walk(inner)

    walk(document)
    return seen


failures = []
text = open(readme, encoding="utf-8").read()
blocks = examples(text)
if len(blocks) < 2:
    failures.append(f"README shows {len(blocks)} zepu-fill examples, not the two expected")
with tempfile.TemporaryDirectory() as root:
    make_fixture(root)
    bin_dir = os.path.join(root, "bin")
    os.makedirs(bin_dir)
    os.symlink(os.path.abspath(tool), os.path.join(bin_dir, "zepu-fill"))
    environment = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
    for command, shown in blocks:
        run = subprocess.run(["bash", "-c", command], cwd=root, env=environment, capture_output=True, text=True)
        if run.returncode != 0:
            failures.append(f"{command}: exit status {run.returncode}: {run.stderr}")
            continue
        shown_summary = [line for line in shown if SUMMARY.match(line)]
        shown_list = [line for line in shown if line.count("\t") == 2]
        if {form(line) for line in run.stderr.splitlines()} != {form(line) for line in shown_summary}:
            failures.append(f"{command}: README shows the summary\n  " + "\n  ".join(shown_summary) +
                            "\nbut it prints\n  " + "\n  ".join(run.stderr.splitlines()))
        if shown_summary and form(run.stderr.splitlines()[-1]) != form(shown_summary[-1]):
            failures.append(f"{command}: the last line is not of README's form: {run.stderr.splitlines()[-1]}")
        printed_list = [line for line in run.stdout.splitlines()]
        if shown_list and {list_form(line) for line in printed_list} != {list_form(line) for line in shown_list}:
            failures.append(f"{command}: the list's lines are not of README's form: {printed_list[:3]}")
        if "> discs.json" in command:
            document = json.load(open(os.path.join(root, "discs.json")))
            printed = field_order(document)
            fields = json_fields(text)
            if not fields:
                failures.append("README shows no JSON excerpt")
            at = 0
            for field in fields:
                if field not in printed[at:]:
                    failures.append(f"README's JSON shows \"{field}\" where zepu-fill prints {printed}")
                    break
                at = printed.index(field, at) + 1

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
