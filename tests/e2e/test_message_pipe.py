"""Standard input a message-mode named pipe on Windows: a launcher starts ocena with one as
its standard input and sends each argument as one message. A message longer than a block
arrives over several reads, all but the last failing with ERROR_MORE_DATA after delivering
their bytes: those are bytes read, not a failed read. Skipped unless the programs run under
Wine."""

import unittest

import e2e_lib
from e2e_lib import CRLF, report, windows_path

launcher = ocena = None

PROMPT = b"uneti broj poena"


def grade(letter, number):
    return (PROMPT + CRLF + b"slovna ocena: " + letter.encode() + CRLF
            + b"numericka ocena: " + b"%2d" % number + CRLF)


class MessagePipe(unittest.TestCase):
    def setUp(self):
        if not e2e_lib.under_wine(launcher):
            self.skipTest("a message-mode named pipe: for the Windows programs only")

    def check(self, rows):
        for messages, expected in rows:
            with self.subTest(message_lengths=[len(message) for message in messages]):
                result = launcher.run([windows_path(ocena)] + messages,
                                      stdout="pipe")
                self.assertEqual((result.stdout, result.stderr, result.status), expected)

    def test_messages_longer_than_a_block(self):
        self.check([
            (["85\\r\\n"], (grade("B", 9), b"", 0)),
            # 144 bytes: 132 with ERROR_MORE_DATA, then the rest.
            ([" " * 140 + "85\\r\\n"], (grade("B", 9), b"", 0)),
            # Three blocks, the value across the second block's end.
            (["\\r\\n" * 100 + " " * 62 + "70.25\\r\\n"], (grade("D", 7), b"", 0)),
            ([], (PROMPT + CRLF, report(6501, "read", "end of file encountered"), 1)),
        ])

    def test_a_value_split_between_messages(self):
        self.check([(["8", "5\\r\\n"], (grade("B", 9), b"", 0))])


if __name__ == "__main__":
    e2e_lib.main(__doc__, "launcher", "ocena")
