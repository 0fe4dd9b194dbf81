// BlankRun: the fast path of redirected input before a value. It measures, eight bytes at a
// time where it can, the run of blanks, TABs and line ends that the byte-wise rules would
// skip there, so that a long run of empty lines costs a few word compares a block.
#pragma once

namespace console {

struct BlankRun {
    int end;           // the first byte the byte-wise rules must see, or the end of the bytes
    int firstLineFeed; // the first line feed in the run, -1 for none
};

// The run of blanks, TABs, line feeds and CRs directly followed by their line feed from at up
// to end. A CR whose line feed the bytes do not show ends the run: the byte-wise rules take
// it. Only the run's first line feed can end a line of Ctrl+Z, CR, LF: every later one has a
// CR and an LF, or an LF, of the run before it.
BlankRun measureBlankRun(const unsigned char* bytes, int at, int end);

} // namespace console
