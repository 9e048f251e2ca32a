#!/usr/bin/env python3
"""Prints, for each row of sequences_bench, the framework's time over the other side's.

Runs each sequences_bench binary with every benchmark repeated in random
interleaved order and prints a Markdown table of the ratios of the fastest
(or, with --statistic median, the median) CPU times, and the time of
Histogram2M over that of Histogram1M on each side:

    sequences_table.py GCC=out/release/bench/sequences_bench \\
                       Clang=out/clang/bench/sequences_bench [--repetitions 7]
"""
import argparse
import collections
import json
import statistics
import subprocess

ROWS = [("Copying", "copy_if", "`std::copy_if` + `back_inserter`"),
        ("Partitioning", "partition_copy", "`std::partition_copy`"),
        ("Writing", "Shift", "`out << x << '\\n'`"),
        ("RecordWriting", "Shift", "`out << name << ',' << score << '\\n'`"),
        ("Histogram1M", "Loop", "`++counts[word]`"),
        ("Histogram2M", "Loop", "`++counts[word]`")]


def measure(binary, repetitions, statistic):
    command = [binary, "--benchmark_repetitions=%d" % repetitions,
               "--benchmark_enable_random_interleaving=true", "--benchmark_format=json"]
    out = subprocess.run(command, stdout=subprocess.PIPE, check=True).stdout
    times = collections.defaultdict(list)
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type") == "iteration":
            times[run["run_name"]].append(run["cpu_time"])
    pick = statistics.median if statistic == "median" else min
    return {name: pick(values) for name, values in times.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binaries", nargs="+", metavar="LABEL=BINARY")
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--statistic", choices=["median", "min"], default="min")
    args = parser.parse_args()
    labels, results = [], []
    for entry in args.binaries:
        label, binary = entry.split("=", 1)
        labels.append(label)
        results.append(measure(binary, args.repetitions, args.statistic))
    print("framework / other side, %s of %d interleaved repetitions"
          % (args.statistic, args.repetitions))
    print()
    print("| Pattern | against | " + " | ".join(labels) + " |")
    print("|" + "---|" * (2 + len(labels)))
    for row, side, against in ROWS:
        cells = ["%.2f" % (r[row + "/Framework"] / r[row + "/" + side]) for r in results]
        print("| %s | %s | %s |" % (row, against, " | ".join(cells)))
    cells = []
    for r in results:
        cells.append("%.2f / %.2f" % (r["Histogram2M/Framework"] / r["Histogram1M/Framework"],
                                      r["Histogram2M/Loop"] / r["Histogram1M/Loop"]))
    print("| Histogram 2M / 1M | framework / hand loop | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
