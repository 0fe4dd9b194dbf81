#include "format_text.h"

#include "large_static_record.h"
#include "run_time_error.h"

#include <utility>

namespace console {

namespace {

constinit FormatText parsedText;
CONSOLE_LARGE_STATIC_RECORD constinit FormatItem
    fartherItems[formatItemCapacity - nearbyFormatItems];

constexpr std::int64_t largestNumber = 2147483647;

bool isDigit(int byte) {
    return byte >= '0' && byte <= '9';
}

int lowerCase(int byte) {
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

// The length of a NUL-terminated text, no longer than any length a caller could pass.
std::int64_t terminatedLength(const char* text) {
    std::int64_t length = 0;
    while (length < largestNumber && text[length] != '\0') {
        ++length;
    }
    return length;
}

// Reads one format text into parsedText, item by item; the first error ends it as a fault.
class FormatParser {
  public:
    FormatParser(const char* text, std::int64_t length) : text_(text), length_(length) {}

    void parse();

  private:
    // The next byte that is not a blank or TAB, left unread; -1 at the end of the text.
    int current();
    // Reads a number whose first digit is current(). False when it exceeds largestNumber.
    bool readNumber(std::int32_t& value);
    FormatItem& addItem(FormatItemKind kind);
    void addFault(Fault fault);
    // The item after an optional count; false when parsing has ended.
    bool parseItem(bool hasCount, std::int32_t count);
    bool parseEdit(FormatItemKind kind, std::int32_t repetitions);
    bool parseLiteral(char delimiter);

    const char* text_;
    std::int64_t length_;
    std::int64_t at_ = 0;
};

int FormatParser::current() {
    while (at_ < length_ && (text_[at_] == ' ' || text_[at_] == '\t')) {
        ++at_;
    }
    return at_ < length_ ? static_cast<unsigned char>(text_[at_]) : -1;
}

// Every digit counts, leading zeros included, and blanks between digits are ignored. Once
// the value is too large the rest of the digits are still read, so parsing resumes after the
// number and no digit count can bring a large value back into range.
bool FormatParser::readNumber(std::int32_t& value) {
    std::int64_t number = 0;
    for (int byte = current(); isDigit(byte); byte = current()) {
        if (number <= largestNumber) {
            number = number * 10 + (byte - '0');
        }
        ++at_;
    }
    if (number > largestNumber) {
        return false;
    }
    value = static_cast<std::int32_t>(number);
    return true;
}

FormatItem& FormatParser::addItem(FormatItemKind kind) {
    if (parsedText.itemCount == formatItemCapacity) {
        raiseRunTimeError(Fault::noStorageForFormat);
    }
    FormatItem& item = parsedText.item(parsedText.itemCount++);
    item = FormatItem{};
    item.kind = kind;
    if (isValueItem(item)) {
        parsedText.hasValueItem = true;
    }
    return item;
}

void FormatParser::addFault(Fault fault) {
    addItem(FormatItemKind::fault).fault = fault;
}

void FormatParser::parse() {
    parsedText.itemCount = 0;
    parsedText.hasValueItem = false;
    if (current() != '(') {
        addFault(Fault::noOpeningParenthesis);
        return;
    }
    ++at_;
    for (;;) {
        std::int32_t count = 1;
        const bool hasCount = isDigit(current());
        if (hasCount && !readNumber(count)) {
            addFault(Fault::numberTooLarge);
            return;
        }
        if (!parseItem(hasCount, count)) {
            return;
        }
        if (current() == ',') {
            ++at_;
        }
    }
}

bool FormatParser::parseItem(bool hasCount, std::int32_t count) {
    const int byte = current();
    switch (lowerCase(byte)) {
    case 'x':
        ++at_;
        addItem(FormatItemKind::skip).count = count;
        return true;
    case 'a':
        return parseEdit(FormatItemKind::aEdit, count);
    case 'i':
        return parseEdit(FormatItemKind::iEdit, count);
    case 'l':
        return parseEdit(FormatItemKind::lEdit, count);
    case '/':
        ++at_;
        addItem(FormatItemKind::recordBreak).count = count;
        return true;
    default:
        break;
    }
    if (hasCount) {
        addFault(Fault::countBeforeNonRepeatable);
        return false;
    }
    if (byte == '\'' || byte == '"') {
        return parseLiteral(static_cast<char>(byte));
    }
    if (byte == ')') {
        addItem(FormatItemKind::end);
        return false;
    }
    addFault(byte < 0 ? Fault::formatTextUnterminated : Fault::unexpectedFormatCharacter);
    return false;
}

// A, I or L at current(), with its width and, for I, the minimum digits.
bool FormatParser::parseEdit(FormatItemKind kind, std::int32_t repetitions) {
    ++at_;
    std::int32_t width = 0;
    std::int32_t minimumDigits = 1;
    if (!isDigit(current())) {
        if (kind != FormatItemKind::aEdit) {
            addFault(Fault::widthMissing);
            return false;
        }
    } else if (!readNumber(width)) {
        addFault(Fault::numberTooLarge);
        return false;
    }
    if (kind == FormatItemKind::iEdit && current() == '.') {
        ++at_;
        if (!isDigit(current())) {
            addFault(Fault::widthMissing);
            return false;
        }
        if (!readNumber(minimumDigits)) {
            addFault(Fault::numberTooLarge);
            return false;
        }
        if (minimumDigits > width) {
            addFault(Fault::minimumDigitsExceedWidth);
            return false;
        }
    }
    FormatItem& item = addItem(kind);
    item.count = repetitions;
    item.width = width;
    item.minimumDigits = minimumDigits;
    return true;
}

// The literal runs to the first delimiter not followed by another one; it must close before
// the last byte of the text, since the closing parenthesis is still to come.
bool FormatParser::parseLiteral(char delimiter) {
    const std::int64_t start = at_ + 1;
    std::int64_t at = start;
    while (at < length_ - 1) {
        if (text_[at] == delimiter) {
            if (text_[at + 1] != delimiter) {
                FormatItem& item = addItem(FormatItemKind::literal);
                item.text = text_ + start;
                item.textLength = static_cast<std::int32_t>(at - start);
                item.delimiter = delimiter;
                at_ = at + 1;
                return true;
            }
            ++at; // the first of a doubled delimiter
        }
        ++at;
    }
    addFault(Fault::formatTextUnterminated);
    return false;
}

} // namespace

const FormatItem& FormatText::item(int index) const {
    return index < nearbyFormatItems ? nearbyItems[index] : fartherItems[index - nearbyFormatItems];
}

FormatItem& FormatText::item(int index) {
    return const_cast<FormatItem&>(std::as_const(*this).item(index));
}

const FormatText& parseFormatText(const char* text, std::int32_t length) {
    std::int64_t bytes = length;
    if (text == nullptr || length < -1) {
        bytes = 0;
    } else if (length == -1) {
        bytes = terminatedLength(text);
    }
    FormatParser(text, bytes).parse();
    return parsedText;
}

bool nextLiteralPiece(const FormatItem& literal, std::int32_t& at, LiteralPiece& piece) {
    if (at > literal.textLength) {
        return false;
    }
    const std::int32_t start = at;
    for (; at < literal.textLength; ++at) {
        if (literal.text[at] == literal.delimiter) {
            piece = {literal.text + start, at + 1 - start};
            at += 2; // past the doubled delimiter's second
            return true;
        }
    }
    piece = {literal.text + start, literal.textLength - start};
    ++at; // past the end: every piece given
    return true;
}

namespace {

// Met again, the end item starts the whole text over in a new record.
constexpr FormatItem newRecord{FormatItemKind::recordBreak, 1};

FormatStep::Kind stepKind(FormatItemKind kind) {
    switch (kind) {
    case FormatItemKind::literal:
        return FormatStep::Kind::literal;
    case FormatItemKind::skip:
        return FormatStep::Kind::skip;
    case FormatItemKind::recordBreak:
        return FormatStep::Kind::recordBreak;
    case FormatItemKind::fault:
        return FormatStep::Kind::fault;
    case FormatItemKind::end:
        return FormatStep::Kind::end;
    case FormatItemKind::aEdit:
    case FormatItemKind::iEdit:
    case FormatItemKind::lEdit:
        break;
    }
    return FormatStep::Kind::value;
}

} // namespace

void FormatWalk::start(const FormatText& text) {
    text_ = &text;
    position_ = 0;
    inUse_ = nullptr;
    repetitionsLeft_ = 0;
}

FormatStep FormatWalk::next(bool valueWanted) {
    if (repetitionsLeft_ > 0) {
        // The value item in use serves the next value, or the statement ends on it.
        if (!valueWanted) {
            return {FormatStep::Kind::end, inUse_};
        }
        --repetitionsLeft_;
        return {FormatStep::Kind::value, inUse_};
    }
    const FormatItem& item = text_->item(position_);
    const FormatStep::Kind kind = stepKind(item.kind);
    if (!valueWanted && (kind == FormatStep::Kind::value || kind == FormatStep::Kind::end)) {
        return {FormatStep::Kind::end, &item};
    }
    if (kind == FormatStep::Kind::end) {
        if (!text_->hasValueItem) {
            return {FormatStep::Kind::value, nullptr};
        }
        position_ = 0;
        return {FormatStep::Kind::recordBreak, &newRecord};
    }
    ++position_;
    if (kind == FormatStep::Kind::value) {
        inUse_ = &item;
        repetitionsLeft_ = item.count > 1 ? item.count - 1 : 0;
    }
    return {kind, &item};
}

} // namespace console
