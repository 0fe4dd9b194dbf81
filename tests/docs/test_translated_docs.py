#!/usr/bin/env python3
"""The Serbian README and manual pages against the English ones and the programs themselves.

The prose is translated; what the programs print is not. Each line that the real programs
write (run here on a few inputs) and each error description of the run-time error reference
that an English document quotes must stand in its Serbian counterpart byte for byte, and both
name the same error numbers. The Serbian documents are UTF-8 with LF line ends, as the English
ones, and the manual pages carry the version as the English pages do.
"""

import argparse
import pathlib
import re
import subprocess
import sys

PAIRS = [
    ("docs/user-readme.txt", "docs/sr/user-readme.txt"),
    ("docs/ocena.1.in", "docs/sr/ocena.1.in"),
    ("docs/truthtab.1.in", "docs/sr/truthtab.1.in"),
]

# Inputs that make ocena print each of its texts: a grade, the range message, the reports
# of a text that is no number, of a number too large and of input that ends first.
OCENA_INPUTS = [b"85\n", b"101\n", b"abc\n", b"1e40\n", b""]


def program_lines(ocena, truthtab):
    """Every line the programs write on standard output and standard error for the inputs."""
    runs = [subprocess.run([ocena], input=data, capture_output=True, check=False)
            for data in OCENA_INPUTS]
    nothing = subprocess.DEVNULL
    runs.append(subprocess.run([truthtab], stdin=nothing, capture_output=True, check=False))
    with open("/dev/full", "wb") as full:
        runs.append(subprocess.run([truthtab], stdin=nothing, stdout=full, stderr=subprocess.PIPE,
                                   check=False))
    lines = set()
    for run in runs:
        for stream in (run.stdout, run.stderr):
            if stream:
                lines.update(line for line in stream.decode("ascii").split("\r\n") if line.strip())
    return lines


def reference_descriptions(source):
    """The description column of the run-time error reference: the text after "- "."""
    descriptions = set()
    for row in (source / "docs/run-time-errors.md").read_text(encoding="utf-8").splitlines():
        cells = [cell.strip() for cell in row.strip().strip("|").split("|")]
        if len(cells) >= 3 and re.fullmatch(r"[FM]\d{4}", cells[0]):
            descriptions.add(cells[2] if cells[0].startswith("F") else cells[1])
    return descriptions


def plain(text):
    """A manual page's source with groff's minus escape as the character it prints."""
    return text.replace("\\-", "-")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True, type=pathlib.Path)
    parser.add_argument("--ocena", required=True)
    parser.add_argument("--truthtab", required=True)
    arguments = parser.parse_args()

    quoted = program_lines(arguments.ocena, arguments.truthtab)
    descriptions = reference_descriptions(arguments.source)
    assert "uneti broj poena" in quoted and "a=T" in quoted, sorted(quoted)
    assert "invalid real number" in descriptions, sorted(descriptions)
    failures = []
    checked = 0
    for english_name, serbian_name in PAIRS:
        english_bytes = (arguments.source / english_name).read_bytes()
        serbian_bytes = (arguments.source / serbian_name).read_bytes()
        if b"\r" in serbian_bytes or not serbian_bytes.endswith(b"\n"):
            failures.append(f"{serbian_name}: not LF-ended lines")
        english = plain(english_bytes.decode("utf-8"))
        serbian = plain(serbian_bytes.decode("utf-8"))
        for text in sorted(quoted | descriptions):
            if text.strip() in english:
                checked += 1
                if text.strip() not in serbian:
                    failures.append(
                        f"{serbian_name} lacks {text.strip()!r}, which {english_name} quotes")
        numbers = [set(re.findall(r"\b[FM]\d{4}\b", text)) for text in (english, serbian)]
        if numbers[0] != numbers[1]:
            failures.append(
                f"{serbian_name} names {sorted(numbers[1])}, {english_name} {sorted(numbers[0])}")
        if english_name.endswith(".1.in"):
            title = [re.search(r"^\.TH (\S+) 1 \S+ (\"[^\"]*\")", text, re.M)
                     for text in (english, serbian)]
            if not title[1] or title[1].groups() != title[0].groups():
                failures.append(
                    f"{serbian_name}: its .TH line differs in name or version from {english_name}")
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{len(PAIRS)} Serbian documents, {checked} quoted program texts checked, "
          f"{len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
