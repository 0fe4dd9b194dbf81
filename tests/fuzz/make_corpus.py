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


def write(target, seeds):
    directory = os.path.join(HERE, "corpus", target)
    os.makedirs(directory, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(directory, name), "wb") as handle:
            handle.write(data)


write("format_text", FORMAT_TEXT)
write("free_form_reader", FREE_FORM_READER)
