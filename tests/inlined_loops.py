#!/usr/bin/env python3
"""Fails where the loop of a computation written as users write it calls a function.

Compiles inlined_loops.cpp to assembly with each compiler given, at plain -O2
(GCC with -fno-ipa-modref, as the framework's build targets pass it), and
reads each of its functions named guard...: the function must have a
loop (a branch back to a label before it), and no loop of it may hold a
call, an indirect jump or a jump to another function, unless a `// calls
with <compiler>:` line before it says so (then it must still call: the line
goes once the fault is gone). After a `// calls nothing:` line no part of
the function may call. Only x86-64 assembly
in AT&T syntax, as GCC and Clang write it, is read.

    inlined_loops.py --cxx g++ --cxx clang++ --root <repository> --work <dir>
"""
import argparse
import os
import re
import subprocess
import sys

LABEL = re.compile(r"^([.\w$]+):")
JUMP = re.compile(r"^\s+j[a-z]+\s+([.\w$]+)\s*(?:#.*)?$")
CALL = re.compile(r"^\s+(call[a-z]*\s.*|jmp[a-z]*\s+\*.*)$")


def functions(source):
    """The guarded functions, in the order they are defined, each with the
    compilers with which its loop is known to call (its `// calls with`
    line)."""
    with open(source, encoding="utf-8") as f:
        text = f.read()
    found = re.findall(r"((?:^// .*\n)*)^(?:\[\[[\w:, ]+\]\] )?\w[\w\s*]*\b(guard[A-Z]\w*)\(",
                       text, re.MULTILINE)
    return [(name, re.findall(r"^// calls with ([\w+.-]+):", comment, re.MULTILINE),
             re.search(r"^// calls nothing:", comment, re.MULTILINE) is not None)
            for comment, name in found]


def body(assembly, name):
    """The instruction and label lines of function `name`."""
    lines = assembly.splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith(name + ":")), None)
    if start is None:
        return None
    end = next((i for i in range(start, len(lines))
                if lines[i].strip() in (".cfi_endproc", ".size\t%s, .-%s" % (name, name))),
               len(lines))
    return [line for line in lines[start + 1:end]
            if not line.strip().startswith(".") or LABEL.match(line)]


def faults(lines, anywhere=False):
    """What is wrong with one function's code: no loop, or a call within one
    (with `anywhere`, a call anywhere in it)."""
    labels = {}
    for index, line in enumerate(lines):
        match = LABEL.match(line)
        if match:
            labels[match.group(1)] = index
    loops = []
    for index, line in enumerate(lines):
        match = JUMP.match(line)
        if not match:
            continue
        target = match.group(1)
        if target in labels and labels[target] < index:
            loops.append((labels[target], index))
        elif not target.startswith(".L") and target not in labels:
            # A jump to another function: a call that doesn't come back.
            lines[index] = "\ttailcall " + target
    if not loops:
        return ["no loop: the walk is not in this function"]
    found = []
    for first, last in loops:
        for line in lines[first:last + 1]:
            if CALL.match(line) or line.startswith("\ttailcall"):
                found.append("call in the loop at %s %s" % (lines[first].split("#")[0].strip(),
                                                            line.strip()))
    if anywhere:
        found += ["call outside the loop: " + line.strip() for line in lines
                  if CALL.match(line) or line.startswith("\ttailcall")]
    return sorted(set(found))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cxx", action="append", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    source = os.path.join(args.root, "tests", "inlined_loops.cpp")
    names = functions(source)
    if not names:
        sys.exit("no guard... function in " + source)
    os.makedirs(args.work, exist_ok=True)
    failed = False
    for cxx in args.cxx:
        output = os.path.join(args.work, os.path.basename(cxx) + ".s")
        # With GCC, the flag the framework's CMake target and Meson dependency
        # pass (procedure.hpp says why).
        gcc = subprocess.run([cxx, "--version"], stdout=subprocess.PIPE, check=True,
                             universal_newlines=True).stdout.lower().find("clang") < 0
        flags = ["-fno-ipa-modref"] if gcc else []
        subprocess.run([cxx, "-std=c++17", "-O2"] + flags + ["-I", args.root, "-S", source,
                                                             "-o", output], check=True)
        with open(output, encoding="utf-8") as f:
            assembly = f.read()
        for name, known, anywhere in names:
            lines = body(assembly, name)
            problems = (["not found in the assembly"] if lines is None
                        else faults(lines, anywhere))
            if os.path.basename(cxx) in known:
                if problems:
                    print("%s -O2, %s: known to call: %s" % (cxx, name, "; ".join(problems)))
                else:
                    print("%s -O2, %s: calls nothing now: remove its `// calls with %s` line"
                          % (cxx, name, os.path.basename(cxx)))
                    failed = True
                continue
            for problem in problems:
                print("%s -O2, %s: %s" % (cxx, name, problem))
                failed = True
            if not problems:
                print("%s -O2, %s: %s calls nothing"
                      % (cxx, name, "the function" if anywhere else "the loop"))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
