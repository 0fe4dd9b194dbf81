// FormatText: the parsed form of a format text, and the walk that carries a formatted write
// statement through it. An error in the text becomes a fault item, raised only when the walk
// reaches it; the parser itself fails only when the item pool is too small (6700).
#pragma once

#include "run_time_error.h"

#include <cstdint>

namespace console {

enum class FormatItemKind : std::uint8_t {
    literal,     // text put into the record
    skip,        // count blanks owed before the next text of the record
    aEdit,       // a value as characters
    iEdit,       // an integer value as decimal digits
    lEdit,       // a logical value as T or F
    recordBreak, // count record ends
    end,         // the closing parenthesis
    fault,       // a text error: fault is raised when the walk reaches it
};

// Zero-initialised, so the static pool costs nothing at start-up; the parser sets every
// field that an item's kind uses.
struct FormatItem {
    FormatItemKind kind{};
    std::int32_t count{};         // repetitions, skipped positions or record ends
    std::int32_t width{};         // A, I, L
    std::int32_t minimumDigits{}; // I
    // A literal's bytes as they stand between its delimiters, in the caller's format text:
    // a doubled delimiter in them stands for one.
    const char* text{};
    std::int32_t textLength{};
    char delimiter{};
    Fault fault{};
};

// Items a format text may need; the two programs' texts need 7 and 25.
constexpr int formatItemCapacity = 256;
// The items of a text of up to this many lie in the record itself, with the layer's other
// small static data, on a page that start-up has written already; the items after them lie in
// a large record of their own (large_static_record.h), whose pages only a longer text reaches.
constexpr int nearbyFormatItems = 28;

// The list ends with an end item or a fault item. There is one FormatText, the parser's: the
// items past its nearby ones are the parser's one pool.
struct FormatText {
    int itemCount = 0;
    bool hasValueItem = false; // the list holds an A, I or L item
    FormatItem nearbyItems[nearbyFormatItems];

    // The item at index, below formatItemCapacity.
    const FormatItem& item(int index) const;
    FormatItem& item(int index);
};

constexpr bool isValueItem(const FormatItem& item) {
    return item.kind == FormatItemKind::aEdit || item.kind == FormatItemKind::iEdit ||
           item.kind == FormatItemKind::lEdit;
}

// Parses text of length bytes (-1: up to its first NUL byte) into the one static FormatText.
// The literals point into text, which must stay unchanged until the statement ends. Raises
// 6700, with no statement, when the text needs more than formatItemCapacity items.
const FormatText& parseFormatText(const char* text, std::int32_t length);

// A piece of a literal's text as it goes into the record.
struct LiteralPiece {
    const char* text;
    std::int32_t length;
};

// The pieces of a literal's text, one a call with at starting from 0: each doubled delimiter
// ends a piece, which keeps one of the two; the last piece runs to the end of the text and is
// given even when empty, so that the blanks pending before the literal reach the record.
// False once every piece has been given.
bool nextLiteralPiece(const FormatItem& literal, std::int32_t& at, LiteralPiece& piece);

// What a formatted write statement comes to next on its way through its FormatText.
struct FormatStep {
    enum class Kind : std::uint8_t { literal, skip, recordBreak, value, fault, end };
    Kind kind;
    // The item met. For value, the value item to lay the next value out under; nullptr when
    // the text holds none, and the value then fails by its kind.
    const FormatItem* item;
};

// The position of one statement in its FormatText. It writes nothing: the statement carries
// out each step.
class FormatWalk {
  public:
    void start(const FormatText& text);

    // While a value is wanted: the items on the way to the value item under which that value
    // is laid out, then a value step; reaching the end item, the text starts over after a
    // record break. Once no value is wanted: the items up to the next value item or the end
    // item, then the end step. A value item of count n serves n values in a row.
    FormatStep next(bool valueWanted);

  private:
    const FormatText* text_ = nullptr;
    int position_ = 0;
    const FormatItem* inUse_ = nullptr;
    std::int32_t repetitionsLeft_ = 0;
};

} // namespace console
