#!/usr/bin/env python3
"""Checks the include graph: each room includes only the rooms below it, and no two files reach
each other. A header and its source count as one file, so a source that includes a header that
includes the source's own header is a circle too. Prints each fault; exits 1 on any."""
import os
import re
import sys

# What each room may include besides itself: rooms, or single headers. A room is the longest listed
# folder that holds a file.
ALLOWED = {
    "subsetsum": set(),
    "platform/core": set(),
    "engine/bounds": {"subsetsum"},
    "engine": {"engine/bounds", "subsetsum", "platform/core"},
    "fill/image": {"platform/core"},
    "fill/packing": {"subsetsum"},
    "fill": {"fill/image", "fill/packing", "subsetsum", "platform/core"},
    "platform/gui": {"platform/core"},
    "ui": {"engine", "platform/core", "platform/gui"},
    "app": {"ui", "engine", "platform/core", "platform/gui"},
    # The tests' checker and oracle: nothing of what they check, but the ranges of its tunables.
    "tests/support": {"subsetsum/TunableRange.h"},
}
# The platform folder holds two libraries; these are the ones without Qt.
PLATFORM_CORE = {"CheckedOutput", "CommandLineOptions", "CommandLineRun", "Conversions", "DirectoryListing", "FolderHandle", "ProcessAge", "Utf8Sequence"}
SOURCE_ROOMS = ["subsetsum", "engine/bounds", "engine", "fill", "platform", "ui", "app", "tools", "tests", "bench"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def room_of(path):
    folder = os.path.dirname(path)
    if folder == "platform":
        stem = os.path.splitext(os.path.basename(path))[0]
        return "platform/core" if stem in PLATFORM_CORE else "platform/gui"
    for room in sorted(ALLOWED, key=len, reverse=True):
        if folder == room or folder.startswith(room + "/"):
            return room
    return None


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.chdir(top)
    files = []
    for room in SOURCE_ROOMS:
        for folder, _, names in os.walk(room):
            files += [os.path.join(folder, n) for n in names if n.endswith((".h", ".cpp"))]
    faults = []
    edges = {}
    for path in sorted(set(files)):
        with open(path, encoding="utf-8", errors="replace") as source:
            included = INCLUDE.findall(source.read())
        node = os.path.splitext(path)[0]
        for header in included:
            if header.endswith(".moc"):
                continue
            if not os.path.exists(header):
                faults.append(f"{path}: includes \"{header}\", which is not a path from the top folder")
                continue
            target = os.path.splitext(header)[0]
            if target != node:
                edges.setdefault(node, set()).add(target)
            source_room, target_room = room_of(path), room_of(header)
            rights = ALLOWED.get(source_room, set())
            if source_room and target_room != source_room and target_room not in rights and header not in rights:
                faults.append(f"{path}: the room {source_room} may not include {header} ({target_room})")
    faults += [f"include circle: {' -> '.join(c)}" for c in circles(edges)]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


def circles(edges):
    """The strongly connected components of more than one file (Tarjan), each as a list."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for target in edges.get(node, ()):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in list(edges):
        if node not in index:
            visit(node)
    return found


if __name__ == "__main__":
    sys.exit(main())
