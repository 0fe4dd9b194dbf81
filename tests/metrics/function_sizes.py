#!/usr/bin/env python3
"""The size of every function of the product code: its lines and its cyclomatic complexity.

    python3 tests/metrics/function_sizes.py [--top N] [--lines 40] [--complexity 15] [FILE...]

Reads the code as clang-format leaves it, without parsing C++: comments, literals and
preprocessor lines are blanked first (as the mutator does), then a function is a block whose
opening brace follows a parameter list at namespace or class level. Its lines run from the
line of its name to its closing brace; its complexity is 1 plus one for each if, for, while,
case, catch, &&, || and ?: in it, lambdas counted with the function that holds them. Prints the
largest functions and every one over either limit; exits 1 when one is over.
"""

import argparse
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "mutation"))
from mutants import mask  # noqa: E402  (the same blanking of comments and literals)

PRODUCT = ["console/src", "console/include", "ocena", "truthtab"]
BRANCHES = re.compile(r"\b(?:if|for|while|case|catch)\b|&&|\|\||\?")
CONTROL = re.compile(r"\b(?:if|for|while|switch|catch|return|sizeof|alignof|decltype)\s*\($")
# The parameter list and what may stand between it and the body.
HEAD = re.compile(r"\)\s*(?:const|noexcept|override|final|volatile|&|&&|\s|->\s*[\w:<>,\s*&]+"
                  r"|__attribute__\(\(.*?\)\))*$")


def functions(path):
    """(name, first line, last line, complexity) of each function defined in the file."""
    lines = path.read_text().split("\n")
    code = "\n".join(mask(lines))
    found = []
    depth_kinds = []  # for each open brace: "function", "inner" or "scope"
    body_start = None
    name = first_line = None
    complexity = 0
    head_start = 0  # where the code since the last ; { or } begins
    at = 0
    while at < len(code):
        c = code[at]
        inside = "function" in depth_kinds
        if c == "{":
            head = code[head_start:at]
            if not inside and HEAD.search(head.rstrip()) and "=" not in head.split("(")[0] \
                    and not re.search(r"\b(?:namespace|class|struct|enum|union)\b", head):
                opening = head.find("(")
                before = head[:opening].split()
                name = before[-1] if before else "?"
                first_line = code.count("\n", 0, head_start + len(head) - len(head.lstrip())) + 1
                body_start = at
                complexity = 1
                depth_kinds.append("function")
            else:
                depth_kinds.append("inner" if inside else "scope")
            head_start = at + 1
        elif c == "}":
            kind = depth_kinds.pop() if depth_kinds else "scope"
            if kind == "function":
                body = code[body_start:at]
                complexity += len(BRANCHES.findall(body))
                found.append((name, first_line, code.count("\n", 0, at) + 1, complexity))
            head_start = at + 1
        elif c == ";" and not inside:
            head_start = at + 1
        elif c == ";" and inside:
            head_start = at + 1
        at += 1
    return found


def main():
    parser = argparse.ArgumentParser(description="Lines and cyclomatic complexity per function.")
    parser.add_argument("files", nargs="*", type=Path)
    parser.add_argument("--top", type=int, default=10, help="how many of the largest to show")
    parser.add_argument("--lines", type=int, default=40, help="the most lines a function may have")
    parser.add_argument("--complexity", type=int, default=15, help="the highest complexity allowed")
    args = parser.parse_args()
    files = args.files or sorted(path for folder in PRODUCT for path in (ROOT / folder).rglob("*")
                                 if path.suffix in (".cpp", ".h"))
    rows = []
    for path in files:
        for name, first, last, complexity in functions(path):
            shown = path.resolve().relative_to(ROOT) if path.resolve().is_relative_to(ROOT) else path
            rows.append((last - first + 1, complexity, f"{shown}:{first}", name))
    print(f"{len(rows)} functions in {len(files)} files; median "
          f"{sorted(r[0] for r in rows)[len(rows) // 2] if rows else 0} lines")
    print(f"\n{'lines':>5} {'cc':>3}  function")
    for lines, complexity, where, name in sorted(rows, key=lambda r: (-r[0], -r[1]))[:args.top]:
        print(f"{lines:5} {complexity:3}  {name}  {where}")
    print(f"\nby complexity:")
    for lines, complexity, where, name in sorted(rows, key=lambda r: (-r[1], -r[0]))[:args.top]:
        print(f"{lines:5} {complexity:3}  {name}  {where}")
    over = [r for r in rows if r[0] > args.lines or r[1] > args.complexity]
    print(f"\nover {args.lines} lines or complexity {args.complexity}: {len(over)}")
    for lines, complexity, where, name in over:
        print(f"{lines:5} {complexity:3}  {name}  {where}")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
