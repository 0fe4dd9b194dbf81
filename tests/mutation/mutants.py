"""The mutator: every one-line, one-change mutant of a C++ source file.

It reads the code the way clang-format leaves it (binary operators with a blank on each side,
`T* p`, `T& r`, `a<b>` without blanks) instead of parsing C++, so a few changes it makes do not
compile; the runner counts those apart. String and character literals, comments and
preprocessor lines are never changed.
"""

import dataclasses
import re
from dataclasses import dataclass


@dataclass(frozen=True)
class Mutant:
    file: str  # path from the repository root
    line: int  # 1-based
    column: int  # 1-based, where the change starts
    operator: str  # what was done there, e.g. "ror-le" (a relational operator made <=)
    original: str  # the line as it stands
    mutated: str  # the line as the mutant has it
    # 1 for the first mutant of the file with this operator on a line of this text, 2 for the
    # next (the same operator further right, or the same text on a later line), ...
    ordinal: int = 1

    @property
    def name(self):
        return self.file.removeprefix("console/src/")

    # Names the mutant in one run's output: file, line, column, operator.
    @property
    def id(self):
        return f"{self.name}:{self.line}:{self.column}:{self.operator}"

    # Names it across edits elsewhere in the file: the file, the operator and the line's text
    # (blanks around it aside), `#2` after the operator for the second such mutant.
    @property
    def key(self):
        return mutant_key(self.name, self.operator, self.ordinal, self.original.strip())


def mutant_key(name, operator, ordinal, text):
    return f"{name} {operator}{'' if ordinal == 1 else f'#{ordinal}'} `{text}`"


# Binary operators: replaced only where a blank stands on each side, which tells `a < b` from
# `array<int, 3>`, `a * b` from `char* p` and `a - b` from `-b`.
BINARY = {
    "<": {"le": "<=", "ge": ">="},
    "<=": {"lt": "<", "gt": ">"},
    ">": {"ge": ">=", "le": "<="},
    ">=": {"gt": ">", "lt": "<"},
    "==": {"ne": "!="},
    "!=": {"eq": "=="},
    "&&": {"or": "||"},
    "||": {"and": "&&"},
    "+": {"sub": "-"},
    "-": {"add": "+"},
    "*": {"div": "/"},
    "/": {"mul": "*"},
    "%": {"mul": "*"},
    "&": {"bitor": "|"},
    "|": {"bitand": "&"},
    "+=": {"sub": "-="},
    "-=": {"add": "+="},
    "*=": {"div": "/="},
    "/=": {"mul": "*="},
    "%=": {"mul": "*="},
    "&=": {"bitor": "|="},
    "|=": {"bitand": "&="},
}
FAMILY = {"<": "ror", "<=": "ror", ">": "ror", ">=": "ror", "==": "ror", "!=": "ror",
          "&&": "lor", "||": "lor"}

# Longest first, so `<<=` is never read as `<` and `->` never as `-`.
TOKEN = re.compile(r"<<=|>>=|<=>|->|<<|>>|<=|>=|==|!=|&&|\|\||\+\+|--|[-+*/%&|^]=|[<>+\-*/%&|]")
NUMBER = re.compile(r"(?<![\w.'])(0[xX][0-9A-Fa-f']+|[1-9][0-9']*|0)([uUlLzZ]*)(?![\w.'])")
BOOLEAN = re.compile(r"\b(true|false)\b")
CONDITION = re.compile(r"\b(if|while)\s*(?:constexpr\s*)?\(")
# The start of an expression statement: a name, member or element, then a call, an
# assignment or an increment. A declaration (`int x = 1;`, `Type name(…);`) has a second
# name where this wants one of those.
TARGET = re.compile(r"(\+\+|--)?\*?(?:this|[A-Za-z_]\w*)(?:(?:::|\.|->)~?[A-Za-z_]\w*|\[[^\]]*\])*\s*")
EFFECT = re.compile(r"\(|=(?!=)|[-+*/%&|^]=|<<=|>>=|\+\+\s*;|--\s*;")
NOT_STATEMENTS = {"return", "static_assert", "sizeof", "if", "while", "for", "switch", "case",
                  "using", "typedef", "throw", "goto", "delete", "new", "alignas", "decltype"}


def mask(lines):
    """The lines with comments, literal contents and preprocessor lines blanked out, so that
    what remains at a column is code; columns and lengths stay as they are."""
    masked = []
    in_comment = False
    continued = False  # a preprocessor line ending in a backslash
    for text in lines:
        if continued or (not in_comment and text.lstrip().startswith("#")):
            continued = text.rstrip().endswith("\\")
            masked.append(" " * len(text))
            continue
        out = []
        at = 0
        while at < len(text):
            c = text[at]
            if in_comment:
                end = text.find("*/", at)
                stop = len(text) if end < 0 else end + 2
                out.append(" " * (stop - at))
                in_comment = end < 0
                at = stop
            elif text.startswith("//", at):
                out.append(" " * (len(text) - at))
                at = len(text)
            elif text.startswith("/*", at):
                in_comment = True
                out.append("  ")
                at += 2
            elif c == '"' or (c == "'" and not digit_separator(text, at)):
                stop = at + 1
                while stop < len(text) and text[stop] != c:
                    stop += 2 if text[stop] == "\\" else 1
                stop = min(stop + 1, len(text))
                out.append(c + " " * (stop - at - 2) + c)
                at = stop
            else:
                out.append(c)
                at += 1
        masked.append("".join(out))
    return masked


def digit_separator(text, at):
    """Whether the quote at text[at] separates digits (`16'384`) rather than opens a literal."""
    start = at
    while start > 0 and (text[start - 1].isalnum() or text[start - 1] in "'_"):
        start -= 1
    return start < at and text[start].isdigit()


def code_blocks(masked):
    """For each line, whether it begins inside a function body (where a statement may be
    deleted) rather than in a namespace, class or initialiser."""
    inside = []
    stack = []  # True for a block of statements
    head = ""  # the code since the last ; { or }
    for text in masked:
        inside.append(bool(stack) and stack[-1])
        for c in text:
            if c == "{":
                if stack and stack[-1]:
                    braced = re.search(r"(\)|\belse|\bdo|\btry|^)\s*$", head) is not None
                    stack.append(braced and not re.search(r"=\s*$", head))
                else:
                    declaration = re.search(r"\b(namespace|class|struct|enum|union)\b", head)
                    stack.append(declaration is None and re.search(r"\)[^=]*$", head) is not None)
                head = ""
            elif c == "}":
                if stack:
                    stack.pop()
                head = ""
            elif c == ";":
                head = ""
            else:
                head += c
    return inside


def line_mutants(file, number, text, code, deletable):
    """The mutants of one line: text as it stands, code the same line masked."""
    found = []

    def add(column, operator, new, old_length):
        mutated = text[:column] + new + text[column + old_length:]
        found.append(Mutant(file, number, column + 1, operator, text, mutated))

    for token in TOKEN.finditer(code):
        op, start, end = token.group(), token.start(), token.end()
        if op in ("++", "--"):
            near = code[start - 1:start] + code[end:end + 1]
            if re.search(r"[\w\])]", near):
                add(start, "aor-" + ("dec" if op == "++" else "inc"), "--" if op == "++" else "++", 2)
        elif op in BINARY and code[start - 1:start] == " " and code[end:end + 1] == " ":
            for name, new in BINARY[op].items():
                add(start, FAMILY.get(op, "aor") + "-" + name, new, len(op))
    for literal in NUMBER.finditer(code):
        digits, suffix = literal.group(1).replace("'", ""), literal.group(2)
        value = int(digits, 0)
        for new in ([1] if value == 0 else [value + 1, value - 1]):
            spelled = f"0x{new:X}" if digits[:2] in ("0x", "0X") else str(new)
            add(literal.start(), f"cst-{new}", spelled + suffix, len(literal.group()))
    for word in BOOLEAN.finditer(code):
        new = "false" if word.group() == "true" else "true"
        add(word.start(), "bool-" + new, new, len(word.group()))
    for condition in CONDITION.finditer(code):
        close = matching_parenthesis(code, condition.end() - 1)
        if close is not None:
            inner = text[condition.end():close]
            mutated = text[:condition.end()] + "!(" + inner + ")" + text[close:]
            found.append(Mutant(file, number, condition.start() + 1, "neg", text, mutated))
    if deletable and is_statement(code.strip()):
        column = len(text) - len(text.lstrip())
        found.append(Mutant(file, number, column + 1, "del", text, ""))
    return found


def matching_parenthesis(code, opening):
    depth = 0
    for at in range(opening, len(code)):
        depth += {"(": 1, ")": -1}.get(code[at], 0)
        if depth == 0:
            return at
    return None


def is_statement(code):
    """Whether a whole line is one statement that can go without breaking the build."""
    if code in ("return;", "continue;", "break;"):
        return True
    if not code.endswith(";") or code.count("(") != code.count(")") or code.count(";") != 1:
        return False
    target = TARGET.match(code)
    if not target or code.split("(")[0].split()[0].lstrip("+-*") in NOT_STATEMENTS:
        return False
    rest = code[target.end():]
    if target.group(1):  # ++x;
        return rest == ";"
    return EFFECT.match(rest) is not None


def file_mutants(root, file):
    lines = (root / file).read_text().split("\n")
    masked = mask(lines)
    inside = code_blocks(masked)
    mutants = []
    previous = ";"  # the end of the last line holding code
    for index, (text, code) in enumerate(zip(lines, masked)):
        starts_statement = previous[-1:] in (";", "{", "}", ":")
        mutants += line_mutants(file, index + 1, text, code, inside[index] and starts_statement)
        if code.strip():
            previous = code.rstrip()
    seen = {}
    numbered = []
    for mutant in sorted(mutants, key=lambda m: (m.line, m.column, m.operator)):
        same = (mutant.operator, mutant.original.strip())
        seen[same] = seen.get(same, 0) + 1
        numbered.append(dataclasses.replace(mutant, ordinal=seen[same]))
    return numbered


def apply(source, mutant):
    """The text of the mutant's file: source with the one line replaced."""
    lines = source.split("\n")
    assert lines[mutant.line - 1] == mutant.original, f"{mutant.id}: the line has changed"
    lines[mutant.line - 1] = mutant.mutated
    return "\n".join(lines)
