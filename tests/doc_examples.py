#!/usr/bin/env python3
"""Compiles and runs the code examples of the documentation, so they can't rot.

Two kinds of source:
  - a header's opening comment, its `///` lines before the first line of
    code (the file and class documentation): every @code ... @endcode block
    that contains a `;` (a formula or a sample of output stands in
    @verbatim, and a block without a `;` is prose too);
  - a Markdown file: every ```cpp fenced block.

Each block becomes one translation unit. Class, function and other
declarations stay at namespace scope; every other line is a statement and goes,
in order, into a main() that the harness adds. A header block gets the header
it stands in, a few standard ones and a do-nothing `use(x)` first, and nothing
else of the framework: an example that uses another class, such as
IntervalEnumerator, includes that class's header itself, so each example
compiles with only the headers it names. A header with no class of its own
(one kept under an old name that includes the new one) needs no example. A
Markdown block is complete and gets nothing.

Comments state results, and those that can be read as expressions become
checks that must hold when the example runs:
  - the text before the first ": " is split at top-level commas;
  - a part with == or != is a check: `// pr.result() == 142`;
  - a lone call is a check that it is true: `// found()`;
  - `true` or `false` after a one-line statement checks its value:
    `better(5, 3);   // true: 5 is better than 3`;
  - a bare call such as `best()`, of no function the example defines, is read
    as a member of the object the annotated statement starts with:
    `pr.run();   // best() == 1` checks pr.best() == 1;
  - any other part is prose and is left alone.
Every check must also be reached: one that never runs fails the example.
A block with a main() of its own is compiled and run as it is, on empty
input, and must exit with status 0. In Markdown, where the next thing after
it is a plain ``` block that starts with a `$ ` command line, such as
`$ printf 'a b\n' | ./wordcount`, the command is run by sh in a directory
of its own where the program is `./wordcount` (the first `./name` of the
command), and the lines after it are what it must write to standard output.
A ```python block after that output, before the next ```cpp block, is the
same program in Python: it is run by the same command, as `./wordcount`
too, and must write the same bytes. Both are counted, in lines that are
neither blank nor comments, and where the text between the output and the
Python block says `Python, N lines (C++: M)` the counts must be those. A
Markdown block that includes a header given by --without (one whose library
this build lacks) is skipped. A block that is only a piece of code, such as
the loop of a member function, is wrapped in the code it needs (CONTEXTS
below).

  doc_examples.py --cxx g++ --root DIR --work DIR [--flag F]... [--library L]... \
                  [--header H]... [--markdown M]... [--without H]...
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import stat
import subprocess
import sys

DECLARATION = re.compile(
    r"^(template\b|class\b|struct\b|enum\b|union\b|namespace\b|using\b|typedef\b|#|static_assert\b|\[\[)"
)
STATEMENT_KEYWORD = re.compile(r"^(for|while|if|switch|do|return|else|try|catch|case|default)\b")
FUNCTION_HEAD = re.compile(r"^[\w:<>,\s\*&]*[\w>\*&]\s+[\*&]?(\w+)\s*\([^;]*\)\s*(const\s*)?\{?\s*$")
LONE_CALL = re.compile(r"^[A-Za-z_][\w.]*(->\w+)*\s*\(.*\)$")
BARE_CALL = re.compile(r"^([A-Za-z_]\w*)\s*\(")
OBJECT = re.compile(r"^\s*([A-Za-z_]\w*)\s*(\.|->)")
PROGRAM = re.compile(r"(?:^|[\s|;&(])\./([\w.-]+)")
LINE_COUNTS = re.compile(r"Python, (\d+) lines \(C\+\+: (\d+)\)")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')

HARNESS = """
namespace doc_harness {{
static bool reached[{size}];
static int failures = 0;
inline void check(int id, bool holds, const char* text, const char* where)
{{
    reached[id] = true;
    if (!holds) {{
        ++failures;
        std::fprintf(stderr, "%s: check failed: %s\\n", where, text);
    }}
}}
inline int finish()
{{
    for (int id = 0; id < {count}; ++id) {{
        if (!reached[id]) {{
            ++failures;
            std::fprintf(stderr, "check %d was never reached\\n", id);
        }}
    }}
    return failures == 0 ? 0 : 1;
}}
}}  // namespace doc_harness
"""

HEADER_PRELUDE = """#include <climits>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>
template <typename T>
void use(const T&)
{
}
"""


# Blocks that are no complete example but a piece of one, keyed by their file
# and first line: the code they are wrapped in (before, after), as part of the
# declarations.
CONTEXTS = {
    # The loop run() drives, written as if in the body of a member function.
    ("procedure.hpp", "init();"): (
        "struct RunSketch : Procedure<int, int, Greater<int>, false> {\n"
        "    void init() override {}\n"
        "    void body(const int&) override {}\n"
        "    void sketch()\n"
        "    {",
        "    }\n"
        "};",
    ),
}


class Block:
    def __init__(self, path, lines, complete):
        self.path = path  # as shown in messages
        self.lines = lines  # [(line number, text)]
        self.complete = complete  # a Markdown block: no prelude
        self.output = None  # the standard output shown after a program, or None
        self.command = None  # the command line shown before that output
        self.python = None  # the same program in Python: [(line number, text)]
        self.counts = None  # the line counts the text states: (Python, C++)


def header_blocks(path, shown):
    """The example blocks of a header's opening comment: its /// lines up to
    the first line of code, and in them every @code ... @endcode block that
    contains a `;` (a block without one, such as a formula, is prose)."""
    blocks, current = [], None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.startswith("///"):
                break
            text = line[3:].rstrip("\n")
            if current is None and text.strip() == "@code":
                current = []
            elif current is not None and text.strip() == "@endcode":
                blocks.append(current)
                current = None
            elif current is not None:
                current.append((number, text))
    result = []
    for lines in blocks:
        if not any(";" in text for _, text in lines):
            continue
        margin = min(len(t) - len(t.lstrip(" ")) for _, t in lines if t.strip())
        result.append(Block(shown, [(n, t[margin:]) for n, t in lines], False))
    return result


def declares_class(path):
    """Whether a header declares a class of its own; one that only includes
    another, kept for the code that includes it by its old name, has no
    example."""
    with open(path, encoding="utf-8") as f:
        return re.search(r"^(class|struct) \w+", f.read(), re.M) is not None


def markdown_blocks(path, shown):
    """The ```cpp blocks of a Markdown file, each with the command and the
    output shown right after it (a plain ``` block whose first line is a `$ `
    command) and the ```python block after that, with the line counts the
    text between them states."""
    blocks, current, kind, after = [], None, None, None
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f]
    for index, line in enumerate(lines):
        fence = line.strip()
        if current is None and fence in ("```cpp", "```python"):
            current, kind = [], fence[3:]
            if kind == "python" and blocks and blocks[-1].output is not None:
                counts = LINE_COUNTS.search("\n".join(lines[after:index]))
                if counts:
                    blocks[-1].counts = (int(counts.group(1)), int(counts.group(2)))
        elif current is not None and fence == "```":
            if kind == "cpp":
                block = Block(shown, current, True)
                block.command, block.output, after = shown_output(lines, index + 1)
                blocks.append(block)
            elif blocks and blocks[-1].output is not None and blocks[-1].python is None:
                blocks[-1].python = current
            current = None
        elif current is not None:
            current.append((index + 1, line))
    return blocks


def shown_output(lines, start):
    """(command, output, end) of the plain ``` block that comes next from
    `start` on, after blank lines only, if it starts with a `$ ` command
    line: the command, the lines after it, each ended by a newline, and the
    index of the line after the block. (None, None, start) where there is
    none."""
    while start < len(lines) and lines[start].strip() == "":
        start += 1
    if start + 1 >= len(lines) or lines[start].strip() != "```":
        return None, None, start
    if not lines[start + 1].startswith("$ "):
        return None, None, start
    output = []
    for index in range(start + 2, len(lines)):
        if lines[index].strip() == "```":
            return lines[start + 1][2:], "".join(text + "\n" for text in output), index + 1
        output.append(lines[index])
    return None, None, start


def code_lines(lines, comment):
    """The number of lines that are neither blank nor comments."""
    return sum(1 for _, t in lines if t.strip() and not t.strip().startswith(comment))


def run_command(block, directory, program):
    """Runs the block's command in `directory`, where `program` is put at the
    name the command runs; (status, standard output, standard error)."""
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    name = PROGRAM.search(block.command).group(1)
    program(os.path.join(directory, name))
    ran = subprocess.run(
        ["sh", "-c", block.command],
        cwd=directory,
        stdin=subprocess.DEVNULL,
        capture_output=True,
        timeout=120,
    )
    return ran.returncode, ran.stdout, ran.stderr.decode("utf-8", "replace")


def python_program(block):
    """What puts the block's Python version at a path, as a script."""

    def put(path):
        with open(path, "w", encoding="utf-8") as f:
            f.write("#!" + sys.executable + "\n")
            f.write("".join(text + "\n" for _, text in block.python))
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)

    return put


def outside_literals(text):
    """(index, character) of each character of `text` outside string and
    character literals; the quotes that open and close them are left out too."""
    i, quote = 0, None
    while i < len(text):
        c = text[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        else:
            yield i, c
        i += 1


def split_code(text):
    """(code, comment) of one line; string and character literals are kept
    in the code but don't count as comment starts."""
    for i, _ in outside_literals(text):
        if text.startswith("//", i):
            return text[:i], text[i + 2 :].strip()
    return text, None


def depth_change(code):
    """The change of brace depth over a line's code, outside literals."""
    return sum({"{": 1, "}": -1}.get(c, 0) for _, c in outside_literals(code))


def top_level_parts(text):
    """`text` split at the commas outside brackets and literals."""
    parts, depth, start = [], 0, 0
    for i, c in outside_literals(text):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i].strip())
            start = i + 1
    parts.append(text[start:].strip())
    return [p for p in parts if p]


def checks_of(comment, code, functions):
    """The expressions a comment states about the line it annotates."""
    claim = comment.split(": ", 1)[0].rstrip(":").strip()
    statement = code.strip()
    expressions = []
    for part in top_level_parts(claim):
        if part in ("true", "false"):
            if statement.endswith(";") and statement.count(";") == 1:
                expressions.append("(" + statement[:-1] + ") == " + part)
            continue
        if "==" not in part and "!=" not in part and not LONE_CALL.match(part):
            continue
        bare = BARE_CALL.match(part)
        obj = OBJECT.match(statement)
        if bare and bare.group(1) not in functions and obj:
            part = obj.group(1) + obj.group(2) + part
        expressions.append(part)
    return expressions


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def translation_unit(block, includes):
    """The source of one example, and the number of checks in it."""
    declarations, statements, functions = [], [], set()
    chunk, kind, depth = [], None, 0
    context = CONTEXTS.get((block.path, block.lines[0][1].strip()))
    lines = [] if context else block.lines
    if context:
        declarations.append(
            [(block.lines[0][0], context[0], "", None)]
            + [(n, t, "", None) for n, t in block.lines]
            + [(block.lines[-1][0], context[1], "", None)]
        )
    for number, text in lines:
        code, comment = split_code(text)
        if depth == 0 and not chunk:
            stripped = code.strip()
            if stripped == "" and comment is None:
                continue
            if stripped == "":
                kind = "statement"
            elif DECLARATION.match(stripped):
                kind = "declaration"
            elif not STATEMENT_KEYWORD.match(stripped) and FUNCTION_HEAD.match(stripped):
                kind = "declaration"
                functions.add(FUNCTION_HEAD.match(stripped).group(1))
            else:
                kind = "statement"
        chunk.append((number, text, code, comment))
        depth += depth_change(code)
        ends = code.strip() == "" or code.rstrip().endswith((";", "}"))
        if depth == 0 and ends:
            (declarations if kind == "declaration" else statements).append(chunk)
            chunk = []
    if chunk:
        (declarations if kind == "declaration" else statements).append(chunk)

    out = ["// Generated from " + block.path + "; edit the documentation, not this file."]
    if not block.complete:
        out += ['#include "' + h + '"' for h in includes]
        out.append(HEADER_PRELUDE)
    for chunk in declarations:
        for number, text, _, _ in chunk:
            out.append('#line %d "%s"' % (number, block.path))
            out.append(text)
    body, count = [], 0
    for chunk in statements:
        body.append('#line %d "%s"' % (chunk[0][0], block.path))
        for number, text, code, comment in chunk:
            body.append(text)
            if comment is None:
                continue
            for expression in checks_of(comment, code, functions):
                where = "%s:%d" % (block.path, number)
                body.append(
                    "doc_harness::check(%d, static_cast<bool>(%s), %s, %s);"
                    % (count, expression, c_string(expression), c_string(where))
                )
                body.append('#line %d "%s"' % (number + 1, block.path))
                count += 1
    has_main = any(re.match(r"^\s*int\s+main\s*\(", t) for _, t in block.lines)
    if not has_main:
        out.append("#include <cstdio>")
        out.append(HARNESS.format(size=max(count, 1), count=count))
        out.append("int main()")
        out.append("{")
        out += body
        out.append("return doc_harness::finish();")
        out.append("}")
    return "\n".join(out) + "\n", count


def build_and_run(job):
    block, index, args, includes = job
    name = re.sub(r"\W", "_", os.path.basename(block.path)) + "_%d" % index
    source = os.path.join(args.work, name + ".cpp")
    program = os.path.join(args.work, name)
    text, count = translation_unit(block, includes)
    count += (block.output is not None) + (block.python is not None)
    with open(source, "w", encoding="utf-8") as f:
        f.write(text)
    first = block.lines[0][0]
    label = "%s:%d (%d checks)" % (block.path, first, count)
    command = [args.cxx, "-std=c++17", "-Wall", "-Wextra", "-Wpedantic", "-Werror"]
    command += args.flag + ["-I", args.root, source, "-o", program] + args.library
    built = subprocess.run(command, capture_output=True, text=True)
    if built.returncode != 0:
        return False, label, "does not compile (%s):\n%s" % (source, built.stderr), count
    if block.command is None:
        ran = subprocess.run(
            [program], stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60
        )
        if ran.returncode != 0:
            message = "failed with status %d (%s):\n%s%s" % (
                ran.returncode, source, ran.stdout, ran.stderr)
            return False, label, message, count
        return True, label, "", count
    if not PROGRAM.search(block.command):
        return False, label, "its command runs no ./program: %s" % block.command, count
    runs = [("C++", os.path.join(args.work, name + ".d"), lambda path: os.symlink(os.path.abspath(program), path))]
    if block.python is not None:
        runs.append(("Python", os.path.join(args.work, name + ".py.d"), python_program(block)))
        cxx_lines = code_lines(block.lines, "//")
        python_lines = code_lines(block.python, "#")
        label += ", %d lines, Python %d" % (cxx_lines, python_lines)
        if block.counts is not None and block.counts != (python_lines, cxx_lines):
            message = "is said to take %d lines in C++ and %d in Python, not %d and %d" % (
                block.counts[1], block.counts[0], cxx_lines, python_lines)
            return False, label, message, count
    for language, directory, put in runs:
        status, output, errors = run_command(block, directory, put)
        if status != 0:
            message = "failed in %s with status %d (%s):\n%s" % (
                language, status, directory, errors)
            return False, label, message, count
        if output != block.output.encode("utf-8"):
            message = "wrote in %s %r, not the output shown after it, %r (%s)" % (
                language, output, block.output.encode("utf-8"), directory)
            return False, label, message, count
    return True, label, "", count


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cxx", required=True)
    parser.add_argument("--root", required=True, help="the directory of the headers")
    parser.add_argument("--work", required=True, help="where the sources and programs go")
    parser.add_argument("--flag", action="append", default=[], help="another compiler flag")
    parser.add_argument(
        "--library", action="append", default=[], help="a library to link, after the source"
    )
    parser.add_argument("--header", action="append", default=[], help="a header, from --root")
    parser.add_argument("--markdown", action="append", default=[], help="a Markdown file")
    parser.add_argument(
        "--without",
        action="append",
        default=[],
        help="a header whose library this build lacks: Markdown blocks that include it are skipped",
    )
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)

    jobs, problems = [], []
    for header in args.header:
        path = os.path.join(args.root, header)
        blocks = header_blocks(path, header)
        if not blocks and declares_class(path):
            problems.append("%s: no example found in its opening comment" % header)
        jobs += [(b, i, args, [header]) for i, b in enumerate(blocks)]
    for markdown in args.markdown:
        blocks = markdown_blocks(markdown, os.path.basename(markdown))
        if not blocks:
            problems.append("%s: no ```cpp block found" % markdown)
        for i, b in enumerate(blocks):
            included = {m.group(1) for m in (INCLUDE.match(t) for _, t in b.lines) if m}
            if included & set(args.without):
                print("skipped %s:%d (needs %s)" % (
                    b.path, b.lines[0][0], ", ".join(sorted(included & set(args.without)))))
            else:
                jobs.append((b, i, args, []))

    checks = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        for ok, label, message, count in pool.map(build_and_run, jobs):
            print(("ok     " if ok else "FAILED ") + label)
            checks += count
            if not ok:
                problems.append(label + " " + message)
    if jobs and checks == 0:
        problems.append("no comment was read as a check: the rules above have broken")
    for problem in problems:
        print(problem, file=sys.stderr)
    print("%d examples, %d checks, %d problems" % (len(jobs), checks, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
