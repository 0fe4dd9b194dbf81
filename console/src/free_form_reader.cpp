#include "free_form_reader.h"

#include "repeat_count.h"
#include "run_time_error.h"

namespace console {

constinit FreeFormReader freeFormReader;

namespace {

bool isLineEnd(unsigned char byte) {
    return byte == '\r' || byte == '\n';
}

bool isBlank(unsigned char byte) {
    return byte == ' ' || byte == '\t';
}

// The apostrophe and the quotation mark, which open a quoted value.
bool isMark(unsigned char byte) {
    return byte == '\'' || byte == '"';
}

} // namespace

void FreeFormReader::reset(bool consoleInput) {
    *this = FreeFormReader{};
    input_.reset(consoleInput);
}

void FreeFormReader::beginFreeFormRead() {
    lastSeparator_ = Separator::comma;
    repeatsLeft_ = 0;
}

// A comma directly after blanks or a line end joins them: together they are one separator.
bool FreeFormReader::joinsSeparatorBefore() const {
    return lastSeparator_ == Separator::blank || lastSeparator_ == Separator::lineEnd;
}

// Scans the next value into valueText_; gives the separator that ended it. Blanks and line
// ends before the value are skipped.
FreeFormReader::Separator FreeFormReader::scanValue() {
    valueLength_ = 0;
    valueTooLong_ = false;
    valueForm_ = ValueForm::plain;
    repeatCountSeen_ = false;
    for (;;) {
        input_.skipToValue();
        const unsigned char byte = input_.takeByte();
        if (isLineEnd(byte)) {
            input_.stepBack();
            input_.finishLine();
        } else if (byte == ',' && joinsSeparatorBefore()) {
            lastSeparator_ = Separator::comma;
        } else if (!isBlank(byte)) {
            return scanValueFrom(byte);
        }
    }
}

// The value from its first byte, which says its form, on; at the start of the value or right
// after its repeat count.
FreeFormReader::Separator FreeFormReader::scanValueFrom(unsigned char first) {
    switch (first) {
    case '(':
        valueForm_ = ValueForm::parenthesised;
        return scanParenthesisedValue();
    case '\'':
    case '"':
        return scanQuotedValue(first);
    case ',':
        return Separator::comma; // a null value
    case '/':
        return Separator::slash;
    case '*':
        takeRepeatCount();
        return scanAfterRepeatCount();
    default:
        return scanPlainValue(first);
    }
}

// The line end acts as a blank; it ends a value (a null one after "r*" too), so that value's
// line needs no finishing at the end of the statement.
FreeFormReader::Separator FreeFormReader::endAtLineEnd() {
    input_.stepBack();
    input_.finishLine();
    return Separator::lineEnd;
}

// After "r*" a blank or a line end ends a null value at once.
FreeFormReader::Separator FreeFormReader::scanAfterRepeatCount() {
    const unsigned char byte = input_.takeByte();
    if (isLineEnd(byte)) {
        return endAtLineEnd();
    }
    if (isBlank(byte)) {
        return Separator::blank;
    }
    return scanValueFrom(byte);
}

FreeFormReader::Separator FreeFormReader::scanPlainValue(unsigned char first) {
    appendToValue(first);
    for (;;) {
        const unsigned char byte = input_.takeByte();
        if (isLineEnd(byte)) {
            return endAtLineEnd();
        }
        switch (byte) {
        case ' ':
        case '\t':
            return Separator::blank;
        case ',':
            return Separator::comma;
        case '/':
            return Separator::slash;
        case '*':
            takeRepeatCount(); // the text so far is the count, and what follows is the value
            return scanAfterRepeatCount();
        default:
            appendToValue(byte);
        }
    }
}

// The rest of a value opened by "(": up to ")", over blanks and line ends; it may still take
// a repeat count, or turn out quoted by a mark right after the parenthesis or the count.
FreeFormReader::Separator FreeFormReader::scanParenthesisedValue() {
    for (;;) {
        const unsigned char byte = input_.takeByte();
        if (isLineEnd(byte)) {
            input_.stepBack();
            input_.finishLine();
        } else if (byte == ')') {
            return Separator::blank;
        } else if (byte == '/') {
            return Separator::slash;
        } else if (isMark(byte) && valueLength_ == 0) {
            return scanQuotedValue(byte);
        } else {
            takeInParentheses(byte);
        }
    }
}

// A byte inside parentheses that does not end the value: the "*" of a repeat count, or a
// byte of the value. Blanks are dropped, and so is a "(" before the value's text; a comma is
// part of the value, but for one directly after the blanks before it, which joins them.
void FreeFormReader::takeInParentheses(unsigned char byte) {
    const bool empty = valueLength_ == 0;
    if (byte == '*') {
        takeRepeatCount();
    } else if (byte == ',' && empty && !repeatCountSeen_ && joinsSeparatorBefore()) {
        lastSeparator_ = Separator::comma;
    } else if (!isBlank(byte) && !(byte == '(' && empty)) {
        appendToValue(byte);
    }
}

// The rest of a value opened by an apostrophe or quotation mark: up to the matching mark, a
// doubled mark standing for one. A line end inside continues the value on the next line,
// whose first byte is dropped. The byte after the closing mark ends the value, whatever it
// is, and is its separator; a TAB or a line end there counts as a blank.
FreeFormReader::Separator FreeFormReader::scanQuotedValue(unsigned char mark) {
    valueForm_ = ValueForm::quoted;
    for (;;) {
        const unsigned char byte = input_.takeByte();
        if (byte == mark) {
            const unsigned char next = input_.takeByte();
            if (next == mark) {
                appendToValue(mark);
                continue;
            }
            if (next == '\n') {
                input_.stepBack();
            }
            if (isBlank(next) || isLineEnd(next)) {
                return Separator::blank;
            }
            return next == '/' ? Separator::slash : Separator::comma;
        }
        if (isLineEnd(byte)) {
            input_.stepBack();
            input_.finishLine();
            input_.takeByte();
        } else {
            appendToValue(byte);
        }
    }
}

void FreeFormReader::appendToValue(unsigned char byte) {
    if (valueLength_ == valueTextCapacity) {
        valueTooLong_ = true;
        return;
    }
    valueText_[valueLength_++] = byte;
}

// The "*" of a repeat count: the text so far is the count, and what follows is the value.
void FreeFormReader::takeRepeatCount() {
    if (repeatCountSeen_) {
        input_.failOnValue(Fault::secondRepeatCount);
    }
    if (valueTooLong_) {
        input_.failOnValue(Fault::valueTextTooLong);
    }
    const RepeatCountResult result =
        readRepeatCount(valueText_, static_cast<std::size_t>(valueLength_));
    switch (result.outcome) {
    case RepeatCountOutcome::tooLarge:
        input_.failOnValue(Fault::repeatCountTooLarge);
    case RepeatCountOutcome::notInteger:
        input_.failOnValue(Fault::repeatCountNotInteger);
    case RepeatCountOutcome::secondRadixSign:
        input_.failOnValue(Fault::radixSignMisplaced);
    case RepeatCountOutcome::radixOutOfRange:
        input_.failOnValue(Fault::radixOutOfRange);
    case RepeatCountOutcome::read:
        break;
    }
    // A negative count would otherwise stand for some four thousand million repeats.
    if (result.count <= 0) {
        input_.failOnValue(Fault::repeatCountNotPositive);
    }
    repeatsLeft_ = static_cast<std::uint32_t>(result.count - 1);
    repeatCountSeen_ = true;
    valueLength_ = 0;
}

void FreeFormReader::giveValue(float& item) {
    if (valueLength_ == 0) {
        return; // a null value, quoted or parenthesised ones too, leaves the item as it was
    }
    if (valueForm_ != ValueForm::plain) {
        input_.failOnValue(Fault::quotedValueForReal);
    }
    if (valueTooLong_) {
        input_.failOnValue(Fault::valueTextTooLong);
    }
    const RealTextResult result =
        convertRealText(valueText_, static_cast<std::size_t>(valueLength_));
    switch (result.outcome) {
    case RealTextOutcome::beyondDouble:
        input_.failOnValue(Fault::realBeyondDouble);
    case RealTextOutcome::notNumber:
        input_.failOnValue(Fault::realNotNumber);
    case RealTextOutcome::beyondSingle:
        input_.failOnValue(Fault::realBeyondSingle);
    case RealTextOutcome::converted:
        item = result.value;
        break;
    }
}

void FreeFormReader::readRealItem(float& item) {
    if (lastSeparator_ == Separator::slash && repeatsLeft_ == 0) {
        return; // the statement was ended early: no more input for it
    }
    if (repeatsLeft_ > 0) {
        --repeatsLeft_; // the current value once more
    } else {
        lastSeparator_ = scanValue();
    }
    giveValue(item);
}

// Any repeat left over goes with the rest of the statement's state, which the next statement
// begins afresh.
void FreeFormReader::endFreeFormRead() {
    if (lastSeparator_ != Separator::lineEnd) {
        input_.finishLine(); // what follows the last value on its line is skipped
    }
}

} // namespace console
