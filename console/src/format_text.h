// FormatText: the parsed form of a format text, and the walk that carries a formatted write
// statement through it. An error in the text becomes a fault item, raised only when the walk
// reaches it; the parser itself fails only when the item pool is too small (6700).
#pragma once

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
    fault,       // a text error: faultNumber is raised when the walk reaches it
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
    int faultNumber{};
};

// Items a format text may need; the two programs' texts need 7 and 25.
constexpr int formatItemCapacity = 256;

// The list ends with an end item or a fault item.
struct FormatText {
    FormatItem items[formatItemCapacity];
    int itemCount = 0;
    bool hasValueItem = false; // the list holds an A, I or L item
};

constexpr bool isValueItem(const FormatItem& item) {
    return item.kind == FormatItemKind::aEdit || item.kind == FormatItemKind::iEdit ||
           item.kind == FormatItemKind::lEdit;
}

// Parses text of length bytes (-1: up to its first NUL byte) into the one static FormatText.
// The literals point into text, which must stay unchanged until the statement ends. Raises
// 6700, with no statement, when the text needs more than formatItemCapacity items.
const FormatText& parseFormatText(const char* text, std::int32_t length);

// The position of one statement in its FormatText. Literals, skips and record breaks reach
// the record writer as the walk passes them; a fault item raises its error for the write.
class FormatWalk {
  public:
    void start(const FormatText& text);

    // Walks to the value item under which the next value is laid out; nullptr when the text
    // holds no value item, in which case the value fails by its kind.
    const FormatItem* nextValueItem();

    // After the last value: walks on up to the next value item or the end item, then ends
    // the statement's last record.
    void finish();

  private:
    void perform(const FormatItem& item);

    const FormatText* text_ = nullptr;
    int position_ = 0;
    const FormatItem* inUse_ = nullptr;
    std::int32_t repetitionsLeft_ = 0;
};

} // namespace console
