#!/usr/bin/env python3
"""Checks the includes of the tree against the layers in scripts/layers.txt.

Every source and header outside tests/, bench/ and fuzz/ folders may include
its own layer, the layers below it and the named exceptions; an include that
runs up otherwise, a source in no layer, an include of a header in no layer and
an exception that matches no include fail the check.

    check_layers.py [--root DIR] [--table FILE]   check a tree (default: this checkout)
    check_layers.py --self-test                   prove that the check fails where it must
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SKIPPED_DIRS = {"tests", "bench", "fuzz", "corpus"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
# Top-level folders that hold no code of the program.
NOT_CODE = {"assets", "build", "cmake", "docs", "scripts"}


def read_table(path):
    layers = []  # (name, [paths]) lowest first
    free = set()
    exceptions = {}  # (file, header) -> reason
    errors = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("layer "):
                name, _, paths = line[len("layer "):].partition(":")
                layers.append((name.strip(), paths.split()))
            elif line.startswith("free:"):
                free.update(line[len("free:"):].split())
            elif line.startswith("except "):
                body = line[len("except "):]
                source, arrow, rest = body.partition(" -> ")
                headers, colon, reason = rest.partition(" : ")
                if not arrow or not colon or not reason.strip() or not headers.split():
                    errors.append(f"{path}:{number}: an exception needs 'file -> header... : reason'")
                    continue
                for header in headers.split():
                    exceptions[(source.strip(), header)] = reason.strip()
            else:
                errors.append(f"{path}:{number}: not a layer, free or except line")
    return layers, free, exceptions, errors


def layer_of(path, layers):
    """Index of the layer whose longest path matches, or None."""
    best, best_length = None, -1
    for index, (_, paths) in enumerate(layers):
        for p in paths:
            if path.startswith(p) and len(p) > best_length:
                best, best_length = index, len(p)
    return best


def sources(root):
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or top in NOT_CODE or top.startswith("build"):
            continue
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for folder, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def check(root, table):
    layers, free, exceptions, problems = read_table(table)
    used = set()
    for path in sources(root):
        own = layer_of(path, layers)
        if own is None:
            problems.append(f"{path}: in no layer of {os.path.basename(table)}")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header = match.group(1)
                if header in free:
                    continue
                target = layer_of(header, layers)
                if target is None:
                    problems.append(f"{path}:{number}: includes {header}, which is in no layer")
                elif target > own:
                    if (path, header) in exceptions:
                        used.add((path, header))
                    else:
                        problems.append(f"{path}:{number}: {layers[own][0]} includes {header} of the higher "
                                        f"layer {layers[target][0]}")
    for (path, header) in sorted(set(exceptions) - used):
        problems.append(f"{os.path.basename(table)}: the exception {path} -> {header} matches no upward include")
    return problems


def self_test(root, table):
    """Copies the tree's sources and proves the check passes on the copy and
    fails on a planted upward include, a file in no layer and a stale exception."""
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "tree")
        for path in sources(root):
            os.makedirs(os.path.dirname(os.path.join(copy, path)), exist_ok=True)
            shutil.copyfile(os.path.join(root, path), os.path.join(copy, path))
        copied_table = os.path.join(scratch, "layers.txt")
        shutil.copyfile(table, copied_table)

        def run():
            return subprocess.run([sys.executable, os.path.abspath(__file__), "--root", copy, "--table",
                                   copied_table], capture_output=True, text=True)

        result = run()
        if result.returncode != 0:
            failures.append("the unchanged copy fails:\n" + result.stdout + result.stderr)

        planted = "protocol/PacketType.h"
        with open(os.path.join(copy, planted), "a", encoding="utf-8") as f:
            f.write('\n#include "world/NetworkShipController.h"\n')
        result = run()
        if result.returncode == 0 or f"{planted}:" not in result.stdout:
            failures.append("an upward include planted in protocol/ passed:\n" + result.stdout)
        shutil.copyfile(os.path.join(root, planted), os.path.join(copy, planted))

        stray = os.path.join(copy, "nowhere", "Stray.cpp")
        os.makedirs(os.path.dirname(stray))
        with open(stray, "w", encoding="utf-8") as f:
            f.write('#include "engine/Log.h"\n')
        result = run()
        if result.returncode == 0 or "nowhere/Stray.cpp" not in result.stdout:
            failures.append("a source in no layer passed:\n" + result.stdout)
        shutil.rmtree(os.path.dirname(stray))

        with open(copied_table, "a", encoding="utf-8") as f:
            f.write("except protocol/PacketType.h -> world/ShipData.h : planted\n")
        result = run()
        if result.returncode == 0 or "matches no upward include" not in result.stdout:
            failures.append("a stale exception passed:\n" + result.stdout)
    return failures


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--table", default=os.path.join(here, "layers.txt"))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        failures = self_test(args.root, args.table)
        for failure in failures:
            print("self-test:", failure)
        if not failures:
            print("self-test: the check fails on a planted upward include, a stray source and a stale exception")
        return 1 if failures else 0
    problems = check(args.root, args.table)
    for problem in problems:
        print(problem)
    if not problems:
        print("layers: every include runs down the table or is a named exception")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
