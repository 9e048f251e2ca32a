#!/usr/bin/env python3
"""Times faktorialis against the hand-written loop program, side by side.

Runs the two programs alternately on the same input, several times each, and
prints the median wall time of each and the ratio framework / hand loop.

    compare.py FAKTORIALIS HANDLOOP [--input 2147483647] [--runs 5]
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
    parser.add_argument("framework")
    parser.add_argument("handloop")
    parser.add_argument("--input", default="2147483647")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    data = (args.input + "\n").encode()
    times = {args.framework: [], args.handloop: []}
    outputs = {}
    for _ in range(args.runs):
        for program in times:
            seconds, out = timed(program, data)
            times[program].append(seconds)
            outputs[program] = out
    if outputs[args.framework] != outputs[args.handloop]:
        sys.exit("the programs disagree: %r vs %r" % tuple(outputs.values()))

    framework = statistics.median(times[args.framework])
    handloop = statistics.median(times[args.handloop])
    print("input %s, %d alternating runs each, median wall time" % (args.input, args.runs))
    print("  framework  %.3f s  (%s)" % (framework, " ".join("%.3f" % t for t in times[args.framework])))
    print("  hand loop  %.3f s  (%s)" % (handloop, " ".join("%.3f" % t for t in times[args.handloop])))
    print("ratio framework / hand loop: %.3f" % (framework / handloop))


if __name__ == "__main__":
    main()
