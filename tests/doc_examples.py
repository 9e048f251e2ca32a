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
input, and must exit with status 0; in Markdown, where the next thing after
it is a plain ``` block that starts with a `$ ` command line, the lines
after that one are what the program must write to standard output. A block that is only a piece of code, such as the loop of a member function,
is wrapped in the code it needs (CONTEXTS below).

  doc_examples.py --cxx g++ --root DIR --work DIR [--flag F]... [--library L]... \
                  [--header H]... [--markdown M]...
"""

import argparse
import concurrent.futures
import os
import re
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
    """The ```cpp blocks of a Markdown file, each with the output shown right
    after it: a plain ``` block whose first line is a `$ ` command."""
    blocks, current = [], None
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f]
    for index, line in enumerate(lines):
        if current is None and line.strip() == "```cpp":
            current = []
        elif current is not None and line.strip() == "```":
            block = Block(shown, current, True)
            block.output = shown_output(lines, index + 1)
            blocks.append(block)
            current = None
        elif current is not None:
            current.append((index + 1, line))
    return blocks


def shown_output(lines, start):
    """The output in the plain ``` block that comes next from `start` on,
    after blank lines only, if it starts with a `$ ` command line: the lines
    after that one, each ended by a newline. None where there is none."""
    while start < len(lines) and lines[start].strip() == "":
        start += 1
    if start + 1 >= len(lines) or lines[start].strip() != "```":
        return None
    if not lines[start + 1].startswith("$ "):
        return None
    output = []
    for line in lines[start + 2 :]:
        if line.strip() == "```":
            return "".join(text + "\n" for text in output)
        output.append(line)
    return None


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
    if block.output is not None:
        count += 1
    with open(source, "w", encoding="utf-8") as f:
        f.write(text)
    first = block.lines[0][0]
    label = "%s:%d (%d checks)" % (block.path, first, count)
    command = [args.cxx, "-std=c++17", "-Wall", "-Wextra", "-Wpedantic", "-Werror"]
    command += args.flag + ["-I", args.root, source, "-o", program] + args.library
    built = subprocess.run(command, capture_output=True, text=True)
    if built.returncode != 0:
        return False, label, "does not compile (%s):\n%s" % (source, built.stderr), count
    ran = subprocess.run(
        [program], stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60
    )
    if ran.returncode != 0:
        message = "failed with status %d (%s):\n%s%s" % (
            ran.returncode, source, ran.stdout, ran.stderr)
        return False, label, message, count
    if block.output is not None and ran.stdout != block.output:
        message = "wrote %r, not the output shown after it, %r (%s)" % (
            ran.stdout, block.output, source)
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
        jobs += [(b, i, args, []) for i, b in enumerate(blocks)]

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
