"""The Debian changelog that cmake/debian-changelog.cmake writes from CHANGELOG.md: its whole
text for a small changelog, and entries that stay in order when releases share a day."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = None

MARKDOWN = """# Changelog

## Unreleased

- A fix after the patch.

## 1.1.1 - 2026-12-25

- A patch on the day of the release before it.

## 1.1.0 - 2026-12-25

### Added
- The Debian package; its changelog, its copyright.

## 1.0.0 - 2026-12-20

- The first release.
"""

# Written from the description: newest first, the subsections as items, signed at 23:59 of the
# entry's day, a minute earlier for each newer entry of the same day.
EXPECTED = """ocena-truthtab (1.1.2) unstable; urgency=medium

  * A fix after the patch.

 -- Someone <someone@example.org>  {today}

ocena-truthtab (1.1.1) unstable; urgency=medium

  * A patch on the day of the release before it.

 -- Someone <someone@example.org>  Fri, 25 Dec 2026 {patch_time} +0000

ocena-truthtab (1.1.0) unstable; urgency=medium

  * Added:
    - The Debian package; its changelog, its copyright.

 -- Someone <someone@example.org>  Fri, 25 Dec 2026 {release_time} +0000

ocena-truthtab (1.0.0) unstable; urgency=medium

  * The first release.

 -- Someone <someone@example.org>  Sun, 20 Dec 2026 23:59:00 +0000
"""


def write_changelog(markdown, version):
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "CHANGELOG.md")
        output = os.path.join(scratch, "changelog")
        with open(source, "w", encoding="utf-8") as handle:
            handle.write(markdown)
        subprocess.run(["cmake", "-DSOURCE=" + source, "-DOUTPUT=" + output,
                        "-DPACKAGE=ocena-truthtab", "-DVERSION=" + version,
                        "-DMAINTAINER=Someone <someone@example.org>", "-P",
                        os.path.join(SOURCE, "cmake", "debian-changelog.cmake")],
                       check=True, capture_output=True)
        with open(output, encoding="utf-8") as handle:
            return handle.read()


class DebianChangelog(unittest.TestCase):
    def test_the_whole_text_with_releases_on_one_day(self):
        text = write_changelog(MARKDOWN, "1.1.2")
        today_line = [line for line in text.splitlines() if line.startswith(" -- ")][0]
        today = today_line.split("  ", 1)[1]
        # The unreleased entry is dated today; on 2026-12-25 it would be the newest of three.
        if today.startswith("Fri, 25 Dec 2026 "):
            self.assertEqual(today, "Fri, 25 Dec 2026 23:59:00 +0000")
            times = ("23:58:00", "23:57:00")
        else:
            times = ("23:59:00", "23:58:00")
        self.assertEqual(text, EXPECTED.format(today=today, patch_time=times[0],
                                               release_time=times[1]))

    @unittest.skipUnless(shutil.which("dpkg-parsechangelog"), "dpkg-parsechangelog is missing")
    def test_every_entry_is_later_than_the_one_before_it(self):
        text = write_changelog(MARKDOWN.replace("## Unreleased\n\n- A fix after the patch.\n\n",
                                                ""), "1.1.1")
        values = []
        for offset in range(3):
            values.append(int(subprocess.run(
                ["dpkg-parsechangelog", "-l", "-", "--offset", str(offset), "--count", "1",
                 "-S", "Timestamp"], input=text, capture_output=True, text=True,
                check=True).stdout))
        self.assertEqual(values, sorted(values, reverse=True))
        self.assertEqual(len(set(values)), 3)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    arguments, rest = parser.parse_known_args()
    SOURCE = arguments.source
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
