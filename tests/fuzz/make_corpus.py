"""Writes the seed corpora of the fuzz targets (run from anywhere; the files are committed)."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))

GRADE = b"(' ','slovna ocena:',1X,A1,/,' ','numericka ocena:',1X,I2)"
LISTING = b"(''" + b"".join(b",' %c=',L1" % c + (b",/" if c != ord("h") else b"")
                             for c in b"abcdefgh") + b")"

# Options byte, write-failure byte, then statements: format text line, value lines.
FORMAT_TEXT = {
    "grade": b"00" + GRADE + b"\ncB\ni9\n",
    "grade_nul": b"10" + GRADE + b"\ncA\ni10\n",
    "listing": b"10" + LISTING + b"\n" + b"".join(b"l%d\n" % v for v in (1, 0, 0, 1, 0, 1, 1, 1)),
    "editing": b"00(I3.2,A3,L3,2X,'it''s',\"q\"\"q\",I2.0,I11)\ni7\ncx\nl-1\ni0\ni-2147483648\n",
    "reuse": b"00(' x=',I2)\ni5\ni6\ni-10\n",
    "fewer_values": b"00(I2,' y',I2,' z')\ni5\n",
    "faults": b"00(I2,/,'x',K)\ni5\n\nI2\ni1\n\n(A1 trailing\nc\n\n(3'x')\n\n(I)\n\n(I3.4)\ni1\n",
    "big_numbers": b"00(2147483648X,1 2 X,0X,00000000000000000007A)\ncab\n\n(99999999999999999999I)\ni1\n",
    "mismatch": b"00(I2)\ncx\n\n(L1)\ni1\n\n(I2)\nl1\n\n('abc')\ni1\n",
    "controls": b"00('0a',/,'1b',/,'+c',/,'zd',/)\n",
    "long_record": b"00(' ','" + b"x" * 199 + b"',A,130X,'y')\nc" + b"z" * 70 + b"\n",
    "disk_full_first": b"01(' a')\n",
    "access_denied_second": b"0R(' a',/,' b')\n",
    "other_failure": b"0a(' a',/,' b')\n",
    "shared_console": b"60(' a',/,' b')\nl1\n",
    "too_many_items": b"00(" + b"1X," * 300 + b"A)\ncz\n",
    "too_many_values": b"00(I1)\n" + b"i1\n" * 1025,
}

# Options byte, shape byte, then blocks: a length byte and the bytes (255: a failed read).
def blocks(*parts):
    out = b""
    for part in parts:
        out += b"\xff" if part is None else bytes([len(part)]) + part
    return out

FREE_FORM_READER = {
    "points_console": b"\x07\x00" + blocks(b"85\r\n"),
    "points_file": b"\x00\x00" + blocks(b" 90.49 \r\n"),
    "split_value": b"\x00\x00" + blocks(b"8", b"5.5\n"),
    "forms": b"\x00\x07" + blocks(b"1e2 1d2,1.5+3 1-2 -0.4 .5 +85. 0085.50\n"),
    "null_and_slash": b"\x00\x02" + blocks(b",\r\n", b"/\r\n"),
    "repeats": b"\x00\x0b" + blocks(b"3*70 2* ,16#1F*1 2#101*4\r\n", b"2*3*4\n"),
    "repeat_faults": b"\x00\x18" + blocks(b"*5\n", b"0*5\n", b"x*5\n", b"99999999999*1\n"),
    "empty_lines": b"\x00\x00" + blocks(b"\r\n\r\n  \t\r\n", b"70\r\n"),
    "quoted": b"\x00\x00" + blocks(b"'85'\r\n") ,
    "parenthesised": b"\x03\x00" + blocks(b"(85)\r\n"),
    "control_z": b"\x03\x00" + blocks(b"85\x1a\r\n"),
    "range": b"\x00\x1f" + blocks(b"1e40 3.4028235e38 3.40282346e38 1e400 1e-50 -1e-50 1e400x\n"),
    "console_long_line": b"\x03\x00" + blocks(b"1" * 132),
    "redirected_long_value": b"\x00\x00" + blocks(b"1" * 132, b"1" * 132, b"1" * 132, b"1" * 132, b"\n"),
    "read_failure": b"\x00\x00" + blocks(None),
    "no_line_end": b"\x00\x00" + blocks(b"85"),
    "end_of_file": b"\x07\x00",
}


# The issue-class inputs of the reader: runs of line ends up to a block end, values cut by
# short reads, Ctrl+Z lines, empty quoted and parenthesised values, and the inputs that once
# told a surviving mutant apart.
READER_INPUTS = {
    "odd_lf_run": b"\rX\n" + b"\n" * 128 + b"85\n",
    "lone_cr_between_runs": b"\n" * 131 + b"\r" + b"\n" * 131 + b"85\n",
    "value_at_block_end": b"\rX\n" + b"\n" * 128 + b"8",
    "value_after_comma_and_run": b"1 ," + b"\n" * 128 + b"85\n",
    "crlf_lines": b"\r\n" * 200 + b"70\r\n",
    "odd_crlf_run": b"\rA\n" + b"\r\n" * 64 + b"85\n",
    "blank_lines": b"  \t \r\n" * 40 + b"70\r\n",
    "control_z_last_line": b"85\r\n\x1a\r\n",
    "control_z_after_blanks": b" " * 129 + b"85\r\n\x1a\r\n",
    "control_z_third_last_of_block": b"85" + b" " * 127 + b"\x1axy\r\n",
    "control_z_with_value": b"1\r\nabc \x1a\r\n",
    "control_z_after_a_mark": b"'x'\x1a" + b"\r\n" * 64 + b"5\r\n",
    "empty_forms": b"'' \"\",() ( ),''\r\n,5\r\n",
    "quoted": b"'85' (85)\r\n",
    "quoted_over_line_end": b"'8\r\nx5'\r\n",
    "repeats": b"3*70 2* ,16#1F*1 2#101*4 1*5 2*6\r\n",
    "repeat_faults": b"#G*85 36#z*1 1@*2 18446744073709551621*85\r\n",
    "forms": b"1e2 1d2,1.5+3 1-2 -0.4 .5 +85. 0085.50\n",
    "stray_bytes": b" " * 16 + b"\x00" + b"85\n" + b"  !" + b" " * 13 + b"85\n",
    "lone_crs": b"\r\n" * 7 + b"\r9\n70\n" + b"\rAAAAAAAA\n" + b" " * 121 + b"\r9\n70\n",
    "slash_and_null": b"1/ 2\r\n, ,\r\n",
    "no_line_end": b"85",
    "long_value": b"0" * 519 + b"5 7\r\n",
}
CONSOLE_INPUTS = {
    "console_points": b"85\r\n",
    "console_lines": b"\r\n \t \r\n70\r\n1 2\r\n",
    "console_control_z": b"85\x1a\r\n",
    "console_bad_values": b"abc\r\nabc def\r\n",
    "console_long_line": b" " * 129 + b"85\r\n",
    "console_quoted": b"'8\r\nx5'\r\n''\r\n",
}

# Options byte (bit 0 console input, bit 1 console output, bits 2-3 the split), shape byte,
# seed, failing read; then the input.
READER_MODEL = {}
for split in range(4):
    for name, data in READER_INPUTS.items():
        READER_MODEL["%s_%d" % (name, split)] = bytes([split << 2, 0x07, split, 0]) + data
for name, data in CONSOLE_INPUTS.items():
    READER_MODEL[name] = bytes([0x07, 0x5d, 0, 0]) + data
    READER_MODEL[name + "_input_only"] = bytes([0x05, 0x05, 0, 0]) + data
READER_MODEL["failed_read"] = bytes([0x08, 0x01, 3, 2]) + b"1 2 3\r\n"

# Options byte (bit 0 console output, bits 1-4 prompts), shape byte, seed, failure flag and
# offset; then the input.
INPUT_SPLITS = {}
for name, data in READER_INPUTS.items():
    INPUT_SPLITS[name] = bytes([0x02, 0x07, len(name), 0, 0]) + data
INPUT_SPLITS["failure_inside_a_line"] = bytes([0x1e, 0x0d, 7, 1, 3]) + b"1 2 3 4\r\n5\r\n"
INPUT_SPLITS["failure_after_the_input"] = bytes([0x02, 0x00, 9, 1, 200]) + b"85"


# A statement of fuzz_mixed_statements: see its input layout.
def free_form(*values):
    return bytes([0, len(values)]) + b"".join(value_bytes(v) for v in values)


def value_bytes(value):
    if isinstance(value, int):  # a generated run of 4 * value bytes
        return bytes([128 + value])
    return bytes([len(value)]) + value


def formatted(items, values):
    encoded = b""
    for kind, field in items:
        if kind == "literal":
            encoded += bytes([0, len(field)]) + field
        elif kind == "skip":
            encoded += bytes([1, field])
        elif kind == "edit":  # (count, width)
            encoded += bytes([2 | field[0] << 2, field[1]])
        else:
            encoded += bytes([3, field])
    return (bytes([1, len(items)]) + encoded + bytes([len(values)])
            + b"".join(value_bytes(v) for v in values))


def read(items):
    return bytes([2, items - 1])


END = b"\xff"  # the end of the statements: the input follows


GRADE_ITEMS = [("literal", b" "), ("literal", b"slovna ocena:"), ("skip", 1), ("edit", (1, 1)),
               ("break", 1), ("literal", b" "), ("literal", b"numericka ocena:"), ("skip", 1),
               ("edit", (1, 2))]
# Options byte (bit 0 console input, bit 1 console output, bits 2-3 failure kind, bits 4-5
# split), failing write call; then the statements and the input.
MIXED_STATEMENTS = {
    "grade_console": bytes([0x03, 0]) + free_form(b"uneti broj poena") + read(1)
    + formatted(GRADE_ITEMS, [b"B", b" 9"]) + END + b"85\r\n",
    "grade_file_disk_full": bytes([0x14, 1]) + free_form(b"uneti broj poena") + read(1)
    + formatted(GRADE_ITEMS, [b"B", b" 9"]) + END + b"85\r\n",
    "long_free_form_values": bytes([0x03, 2]) + free_form(19, 25, b"") + read(2)
    + free_form(b"x" * 79, b"y") + END + b"1\r\n2\r\n",
    "long_records_access_denied": bytes([0x0b, 1]) + formatted(
        [("literal", b"0" + b"a" * 150), ("skip", 200), ("edit", (2, 3)), ("break", 2),
         ("literal", b"+over")], [b"xy", b"z", b"w"]) + read(1) + END + b"\r\n7\r\n",
    "controls_other_failure": bytes([0x0f, 0]) + formatted(
        [("literal", b"1page"), ("break", 0), ("literal", b"zletter"), ("break", 1),
         ("skip", 3)], []) + free_form() + read(3) + END + b"1,2\r\n",
    "reuse_and_empty_records": bytes([0x01, 0]) + formatted(
        [("literal", b" x="), ("edit", (0, 0))], [b"5", b"6", b""]) + formatted([], [])
    + read(1) + END + b"\x1a\r\n",
}


def write(target, seeds):
    directory = os.path.join(HERE, "corpus", target)
    os.makedirs(directory, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(directory, name), "wb") as handle:
            handle.write(data)


write("format_text", FORMAT_TEXT)
write("free_form_reader", FREE_FORM_READER)
write("reader_model", READER_MODEL)
write("input_splits", INPUT_SPLITS)
write("mixed_statements", MIXED_STATEMENTS)
