#!/usr/bin/env python3
"""Times the ways of reading a data file, whole process, side by side.

Writes the files once (stream_bench write DIR), then for each pair runs the
two variants in turn, one of each a round, and prints the median wall time of
each and the median of the rounds' ratios (a ratio taken within one round
holds when the machine's speed drifts between rounds). The variants of a pair
must print the same answer. A variant named `VARIANT@stdin` reads the file
as its standard input through std::cin synchronised with C stdio,
`VARIANT@unsynced` the same after sync_with_stdio(false); `-untied` after
either, with std::cin.tie(nullptr).

    stream_compare.py STREAM_BENCH [--dir DIR] [--runs 5] [--compiler NAME]
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

PAIRS = [
    ("ints.txt", "count-enumerator", "count-extract", "<= 0.5"),
    ("ints.txt", "count-enumerator", "count-fromchars", "<= 1.5"),
    ("doubles.txt", "sum-enumerator", "sum-extract", ""),
    ("doubles.txt", "sum-enumerator", "sum-fromchars", ""),
    ("scores.csv", "top-records", "top-getline", "<= 1.5"),
    ("ints.txt", "count-enumerator@stdin", "count-enumerator@unsynced", "<= 1.3"),
    ("scores.csv", "top-records@stdin", "top-records@unsynced", "<= 1.3"),
    ("ints.txt", "count-enumerator@stdin-untied", "count-enumerator@unsynced-untied", ""),
    ("scores.csv", "top-records@stdin-untied", "top-records@unsynced-untied", ""),
    ("ints.txt", "count-extract@stdin", "count-extract@unsynced", ""),
    ("scores.csv", "top-getline@stdin", "top-getline@unsynced", ""),
]


def timed(program, variant, path):
    variant, _, source = variant.partition("@")
    with open(path, "rb") as stdin:
        start = time.perf_counter()
        done = subprocess.run([program, variant, source or path], stdin=stdin,
                              stdout=subprocess.PIPE, check=True)
        return time.perf_counter() - start, done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("stream_bench")
    parser.add_argument("--dir", default="stream_data")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--compiler", default="", help="named in the heading")
    args = parser.parse_args()

    os.makedirs(args.dir, exist_ok=True)
    if not os.path.exists(os.path.join(args.dir, "scores.csv")):
        subprocess.run([args.stream_bench, "write", args.dir], check=True)

    heading = "%d rounds of alternating runs, whole process" % args.runs
    if args.compiler:
        heading = args.compiler + ", " + heading
    print(heading)
    print("| file | variant | against | median s | against s | ratio | goal |")
    print("|---|---|---|---|---|---|---|")
    for name, a, b, goal in PAIRS:
        path = os.path.join(args.dir, name)
        times = {a: [], b: []}
        ratios = []
        outputs = set()
        for _ in range(args.runs):
            ta, oa = timed(args.stream_bench, a, path)
            tb, ob = timed(args.stream_bench, b, path)
            times[a].append(ta)
            times[b].append(tb)
            ratios.append(ta / tb)
            outputs.update([oa, ob])
        if len(outputs) != 1:
            sys.exit("%s and %s disagree: %r" % (a, b, outputs))
        print(
            "| %s | %s | %s | %.3f | %.3f | %.2f | %s |"
            % (name, a, b, statistics.median(times[a]), statistics.median(times[b]),
               statistics.median(ratios), goal)
        )
    return 0


if __name__ == "__main__":
    sys.exit(main())
