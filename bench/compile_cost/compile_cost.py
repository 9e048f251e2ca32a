#!/usr/bin/env python3
"""What including the framework costs a user's compile: the CPU time (user +
system, the compiler's processes together) to compile framework.cpp, every
public header and one pattern, and used.cpp, the same with only the two
headers it uses, over that of handloop.cpp, the same program with
<algorithm>, <iostream>, <string>, <vector> and a loop. Object files only:
the link is the same for all.

The compiles alternate, --runs times each, and the median of each is taken,
so that other load on the machine falls on all of them alike. --before DIR
also compiles framework.cpp against the headers of another tree (an earlier
commit's, from `git archive`), side by side in the same run. On a machine
too busy for steady times, --instructions counts instead the instructions
each compile executes, once, under valgrind (about a minute a compile):
the same on every run.

  compile_cost.py [--cxx g++] [--cxx clang++] [--flag -O2] [--runs 11] [--before DIR]
                  [--instructions]
"""

import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def cpu_seconds(command):
    """The user + system time of `command` and its children."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def instructions(command, work):
    """The instructions `command` and its children execute, by callgrind."""
    for name in os.listdir(work):
        if name.startswith("callgrind."):
            os.remove(os.path.join(work, name))
    subprocess.run(["valgrind", "--tool=callgrind", "--trace-children=yes",
                    "--callgrind-out-file=" + os.path.join(work, "callgrind.%p")] + command,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    total = 0
    for name in os.listdir(work):
        if name.startswith("callgrind."):
            with open(os.path.join(work, name), encoding="utf-8") as f:
                for line in f:
                    if line.startswith("summary:"):
                        total += int(line.split()[1])
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cxx", action="append", help="a compiler (g++ and clang++ by default)")
    parser.add_argument("--flag", action="append", help="a compiler flag (-O2 by default)")
    parser.add_argument("--runs", type=int, default=11, help="compiles of each file")
    parser.add_argument("--before", help="another tree whose headers framework.cpp is compiled with")
    parser.add_argument("--instructions", action="store_true",
                        help="count instructions under valgrind, once, instead of timing")
    args = parser.parse_args()
    compilers = args.cxx or ["g++", "clang++"]
    flags = args.flag or ["-O2"]

    # (column, source, the directory of the headers)
    compiles = [("handloop.cpp", "handloop", ROOT), ("framework.cpp", "framework", ROOT),
                ("used.cpp", "used", ROOT)]
    if args.before:
        compiles.append(("framework.cpp before", "framework", os.path.abspath(args.before)))
    unit = " (10^9 instructions)" if args.instructions else " (s)"
    columns = [name + unit for name, _, _ in compiles]
    columns += ["ratio " + name for name, _, _ in compiles[1:]]
    print("| Compiler | Flags | " + " | ".join(columns) + " |")
    print("|---" * (len(columns) + 2) + "|")
    with tempfile.TemporaryDirectory() as work:
        for cxx in compilers:
            times = [[] for _ in compiles]
            for _ in range(1 if args.instructions else args.runs):
                for i, (_, source, root) in enumerate(compiles):
                    command = [cxx, "-std=c++17"] + flags + ["-I", root, "-c",
                               os.path.join(HERE, source + ".cpp"),
                               "-o", os.path.join(work, source + ".o")]
                    if args.instructions:
                        times[i].append(instructions(command, work) / 1e9)
                    else:
                        times[i].append(cpu_seconds(command))
            medians = [statistics.median(t) for t in times]
            cells = ["%.3f" % m for m in medians]
            cells += ["%.2f" % (m / medians[0]) for m in medians[1:]]
            print("| %s | %s | %s |" % (cxx, " ".join(flags), " | ".join(cells)))
            sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
