#!/usr/bin/env python3
"""Prints, for each row of usercode_bench, the framework's time over the other side's.

Runs each usercode_bench binary at the given sizes, every benchmark repeated
in random interleaved order, and prints a Markdown table of the ratios of the
median (or, with --statistic min, the fastest) times (below 1: the framework
is faster):

    usercode_table.py GCC=out/release/bench/usercode_bench \\
                      Clang=out/clang/bench/usercode_bench [--size 1000000 ...] [--repetitions 5]

A size above 10^6 runs the binaries with --large. Where the benchmarks report
the counter allocs_per_item (items_bench), the table adds for each binary and
size the allocations per item, the framework's / the other side's:

    usercode_table.py GCC=out/release/bench/items_bench --size 1000 --size 1000000

A LABEL=FILE.json reads a run saved before (--benchmark_format=json, or
--benchmark_out) instead of running a binary; its repetitions are all taken.
"""
import argparse
import collections
import json
import re
import statistics
import subprocess

PATTERNS = ["Counting", "Summation", "MaximumSearch", "LinearSearch", "OptimistSearch"]
# The rows of the function-call forms, after the classes'.
PATTERNS += ["count()", "sum()", "fold()", "maximum()", "find()", "all()",
             "Copying", "Partitioning", "copy()", "partition()"]
WALKS = ["Vector", "Interval", "Own", "Plain", "Flattened", "Strings", "Records"]
# The counter of the allocations per item, where a benchmark reports it.
ALLOCATIONS = "allocs_per_item"


def measure(binary, sizes, repetitions, statistic, rows):
    """CPU time per item, in ns, of each benchmark and size: the median or the
    minimum over the repetitions; and the allocations per item of those that
    report them."""
    wanted = "^(%s)/.*/(%s)$" % (rows, "|".join(map(str, sizes)))
    command = [binary, "--benchmark_filter=" + wanted,
               "--benchmark_repetitions=%d" % repetitions,
               "--benchmark_enable_random_interleaving=true",
               "--benchmark_format=json"]
    if max(sizes) > 1000000:
        command.append("--large")
    if binary.endswith(".json"):
        with open(binary, encoding="utf-8") as saved:
            out = saved.read()
    else:
        out = subprocess.run(command, stdout=subprocess.PIPE, check=True).stdout
    times = collections.defaultdict(list)
    allocations = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type") != "iteration" or not re.match(wanted, run["run_name"]):
            continue
        name, size = run["run_name"].rsplit("/", 1)
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[run["time_unit"]]
        times[(name, int(size))].append(run["cpu_time"] * scale / int(size))
        if ALLOCATIONS in run:
            allocations[(name, int(size))] = run[ALLOCATIONS]
    pick = statistics.median if statistic == "median" else min
    return {key: pick(values) for key, values in times.items()}, allocations


def power(n):
    """n as 1e3, 1e6 and so on."""
    return "{:.0e}".format(n).replace("+0", "")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binaries", nargs="+", metavar="LABEL=BINARY")
    parser.add_argument("--size", type=int, action="append")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--statistic", choices=["median", "min"], default="median",
                        help="min: the fastest repetition, which other load on the machine "
                             "disturbs least")
    parser.add_argument("--rows", default=".*",
                        help="a regular expression for the rows, such as "
                             "'(LinearSearch|OptimistSearch)/Vector'")
    args = parser.parse_args()
    sizes = args.size or [1000000]

    labels, results, allocations = [], [], []
    for entry in args.binaries:
        label, binary = entry.split("=", 1)
        labels.append(label)
        times, counted = measure(binary, sizes, args.repetitions, args.statistic, args.rows)
        results.append(times)
        allocations.append(counted)

    rows = sorted({tuple(name.split("/")) for name, _ in results[0]
                   if not name.endswith("/Framework")},
                  key=lambda row: (row[0].startswith("Hidden"), PATTERNS.index(
                      row[0].replace("Hidden", "")), WALKS.index(row[1])))

    print("framework / other side, %s of %d interleaved repetitions"
          % (args.statistic, args.repetitions))
    print()
    header = ["Pattern", "Walk", "against"]
    for label in labels:
        header += ["%s N=%s" % (label, power(n)) for n in sizes]
    for label, counted in zip(labels, allocations):
        if counted:
            header += ["%s allocs/item N=%s" % (label, power(n)) for n in sizes]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for pattern, walk, side in rows:
        against = "hand loop" if side == "Loop" else "`std::%s`" % side
        row = [pattern, walk.lower(), against]
        for result in results:
            for n in sizes:
                framework = result[("%s/%s/Framework" % (pattern, walk), n)]
                other = result[("%s/%s/%s" % (pattern, walk, side), n)]
                row.append("%.2f" % (framework / other))
        for counted in allocations:
            if counted:
                for n in sizes:
                    row.append("%s / %s" % tuple(
                        "%.3g" % counted.get((pattern + "/" + walk + "/" + name, n), float("nan"))
                        for name in ("Framework", side)))
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
