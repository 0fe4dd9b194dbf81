"""Both programs under a small address-space limit (RLIMIT_AS, as `ulimit -v` sets it): they
need no memory beyond what the kernel maps for them (their image and the first stack), so
down to the least limit at which the kernel can start them they give the same bytes as with
none. Each row compares standard output, standard error and the exit status whole. Built for
the musl programs run natively: an emulator's own address space is what the limit would
judge."""

import os
import unittest

import e2e_lib
from e2e_lib import CRLF
from test_ocena import END_OF_FILE, FAILED, IN_RANGE, grade
from test_truthtab import LISTING

ocena = None
truthtab = None


KIB = 1024
PAGE = 4 * KIB


def mapped_image(path):
    """The bytes the kernel maps for the program's loadable segments, in whole pages."""
    with open(path, "rb") as handle:
        elf = handle.read()
    order = "little" if elf[5] == 1 else "big"
    field = (lambda at, size: int.from_bytes(elf[at:at + size], order))
    if elf[4] == 2:
        offset, entry_size, count = field(32, 8), field(54, 2), field(56, 2)
        address_at, size_at, width = 16, 40, 8
    else:
        offset, entry_size, count = field(28, 4), field(42, 2), field(44, 2)
        address_at, size_at, width = 8, 20, 4
    total = 0
    for index in range(count):
        entry = offset + index * entry_size
        if field(entry, 4) != 1:  # PT_LOAD
            continue
        start = field(entry + address_at, width)
        end = start + field(entry + size_at, width)
        total += (end + PAGE - 1) // PAGE * PAGE - start // PAGE * PAGE
    return total


def least_limit(program):
    """A limit just above what the kernel needs to start the program: its image, the 128 KiB
    of stack it maps below the arguments and environment, those themselves, and room for the
    vDSO and the rounding of each."""
    environment = sum(len(key) + len(value) + 2 for key, value in os.environ.items())
    arguments = sum(len(argument) + 1 for argument in program.argv())
    return mapped_image(program.path) + 128 * KIB + environment + arguments + 32 * KIB


class SmallAddressSpace(unittest.TestCase):
    def limits(self, program):
        return [1000 * KIB, 500 * KIB, 300 * KIB, least_limit(program)]

    def test_truthtab_writes_its_listing(self):
        for limit in self.limits(truthtab):
            for stdout in ("file", "pipe", "pty"):
                with self.subTest(limit_kib=limit // KIB, stdout=stdout):
                    result = truthtab.run(stdout=stdout, address_space=limit)
                    self.assertEqual((result.stdout, result.stderr, result.status),
                                     (LISTING, b"", 0))

    def test_ocena_reads_and_grades(self):
        rows = [
            ("file", b"85" + CRLF, grade("B", 9), b"", 0),
            ("pipe", b"100.5\n", IN_RANGE, b"", 0),
            ("pty", b"71\n", grade("C", 8), b"", 0),
            ("null", b"", FAILED, END_OF_FILE, 1),
        ]
        for limit in self.limits(ocena):
            for stdin, data, out, err, status in rows:
                stdout = "pty" if stdin == "pty" else "pipe"
                with self.subTest(limit_kib=limit // KIB, stdin=stdin, input=data):
                    result = ocena.run(stdin=stdin, stdout=stdout, input=data,
                                       address_space=limit)
                    self.assertEqual((result.stdout, result.stderr, result.status),
                                     (out, err, status))


if __name__ == "__main__":
    e2e_lib.main(__doc__, "ocena", "truthtab")
