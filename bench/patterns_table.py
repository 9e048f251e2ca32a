#!/usr/bin/env python3
"""Prints the ns per item of each pattern and of its std algorithm, and their ratio.

Runs each patterns_bench binary once at one size, every benchmark repeated
in random interleaved order, and prints a Markdown table of the medians:

    patterns_table.py GCC=out/release/bench/patterns_bench \\
                      Clang=out/clang/bench/patterns_bench [--size 100000000] [--repetitions 5]
"""
import argparse
import collections
import json
import statistics
import subprocess

# Benchmark names are Pattern/Walk/Side; the side is the std algorithm's name
# or "Framework".
ROWS = [
    ("Counting", "count_if"),
    ("MaximumSearch", "max_element"),
    ("LinearSearch", "find_if"),
    ("OptimistSearch", "all_of"),
]
WALKS = ["Vector", "Interval"]
TITLES = {
    "Counting": "Counting",
    "MaximumSearch": "MaximumSearch",
    "LinearSearch": "LinearSearch (pessimist)",
    "OptimistSearch": "LinearSearch (optimist)",
}


def measure(binary, size, repetitions):
    """Median CPU time per item, in ns, of each benchmark at `size`."""
    out = subprocess.run(
        [binary, "--benchmark_filter=/%d$" % size,
         "--benchmark_repetitions=%d" % repetitions,
         "--benchmark_enable_random_interleaving=true",
         "--benchmark_format=json"],
        stdout=subprocess.PIPE, check=True).stdout
    times = collections.defaultdict(list)
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type") != "iteration":
            continue
        name = run["run_name"].rsplit("/", 1)[0]
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[run["time_unit"]]
        times[name].append(run["cpu_time"] * scale / size)
    return {name: statistics.median(values) for name, values in times.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binaries", nargs="+", metavar="LABEL=BINARY")
    parser.add_argument("--size", type=int, default=100000000)
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()

    labels, results = [], []
    for entry in args.binaries:
        label, binary = entry.split("=", 1)
        labels.append(label)
        results.append(measure(binary, args.size, args.repetitions))

    print("N = %d, median of %d interleaved repetitions, ns per item" % (args.size, args.repetitions))
    print()
    header = ["Pattern", "Walk", "std algorithm"]
    for label in labels:
        header += ["%s std" % label, "%s framework" % label, "%s ratio" % label]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for pattern, algorithm in ROWS:
        for walk in WALKS:
            row = [TITLES[pattern], walk.lower(), "`std::%s`" % algorithm]
            for result in results:
                std = result["%s/%s/%s" % (pattern, walk, algorithm)]
                framework = result["%s/%s/Framework" % (pattern, walk)]
                row += ["%.2f" % std, "%.2f" % framework, "%.2f" % (framework / std)]
            print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
