// truthtab: three fixed truth values, five more derived from them with or, and, not,
// equivalent and not equivalent, and all eight shown as T or F, one per line.
#include "console/console.h"

#include <cstdint>

namespace {

// Logical variables: 1 for true, 0 for false; each is written once.
std::int32_t a = 0;
std::int32_t b = 0;
std::int32_t c = 0;
std::int32_t d = 0;
std::int32_t e = 0;
std::int32_t f = 0;
std::int32_t g = 0;
std::int32_t h = 0;

constexpr char listingFormat[] = "('',' a=',L1,/,' b=',L1,/,' c=',L1,/,' d=',L1,/,' e=',L1,/,"
                                 "' f=',L1,/,' g=',L1,/,' h=',L1)";

} // namespace

int programMain() {
    a = 1;
    b = 0;
    c = 0;
    d = a != 0 ? 1 : b != 0 ? 1 : 0;                 // a or b
    e = a == 0 ? 0 : b == 0 ? 0 : 1;                 // a and b
    const std::int32_t t = c != 0 && b != 0 ? 1 : 0; // c and b
    f = t == 0 ? 1 : 0;                              // not (c and b)
    g = c == b ? 1 : 0;                              // c equivalent b
    h = b != a ? 1 : 0;                              // b not equivalent a

    console::beginFormattedWrite(listingFormat, -1);
    console::writeLogicalItem(a);
    console::writeLogicalItem(b);
    console::writeLogicalItem(c);
    console::writeLogicalItem(d);
    console::writeLogicalItem(e);
    console::writeLogicalItem(f);
    console::writeLogicalItem(g);
    console::writeLogicalItem(h);
    console::endFormattedWrite();
    return 0;
}
