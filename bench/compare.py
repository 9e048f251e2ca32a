#!/usr/bin/env python3
"""Times faktorialis against hand-written loop programs, side by side.

Runs four programs on the same input in rounds, each program once a round in
turn, and prints the median wall time of each and, for three pairs, the median
of the rounds' ratios (a ratio taken within one round holds when the machine's
speed drifts between rounds):

  - faktorialis against the hand loop built with the same flags;
  - faktorialis against the hand loop built for this machine (-march=native);
  - faktorialis with the baseline walk alone against the hand loop.

    compare.py FAKTORIALIS BASELINE HANDLOOP NATIVE [--input 2147483647]
               [--runs 5] [--compiler NAME]
"""
import argparse
import statistics
import subprocess
import sys
import time


def timed(program, data):
    start = time.perf_counter()
    done = subprocess.run([program], input=data, stdout=subprocess.PIPE, check=True)
    return time.perf_counter() - start, done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("faktorialis")
    parser.add_argument("baseline", help="faktorialis with the baseline walk alone")
    parser.add_argument("handloop")
    parser.add_argument("native", help="the hand loop built with -march=native")
    parser.add_argument("--input", default="2147483647")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--compiler", default="", help="named in the heading")
    args = parser.parse_args()

    programs = {
        "faktorialis": args.faktorialis,
        "faktorialis, baseline walk only": args.baseline,
        "hand loop": args.handloop,
        "hand loop, -march=native": args.native,
    }
    data = (args.input + "\n").encode()
    times = {name: [] for name in programs}
    outputs = {}
    for _ in range(args.runs):
        for name, program in programs.items():
            seconds, out = timed(program, data)
            times[name].append(seconds)
            outputs[name] = out
    if len(set(outputs.values())) != 1:
        sys.exit("the programs disagree: %r" % outputs)

    heading = "input %s, %d rounds of alternating runs" % (args.input, args.runs)
    if args.compiler:
        heading = args.compiler + ", " + heading
    print(heading)
    print("median wall time (each run's in round order):")
    width = max(len(name) for name in programs)
    for name in programs:
        print("  %-*s  %.3f s  (%s)" % (width, name, statistics.median(times[name]),
                                       " ".join("%.3f" % t for t in times[name])))
    print("median of the rounds' ratios:")
    for a, b in [("faktorialis", "hand loop"), ("faktorialis", "hand loop, -march=native"),
                 ("faktorialis, baseline walk only", "hand loop")]:
        ratio = statistics.median(x / y for x, y in zip(times[a], times[b]))
        print("  %s / %s: %.3f" % (a, b, ratio))


if __name__ == "__main__":
    main()
