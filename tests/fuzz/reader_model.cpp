#include "reader_model.h"

#include "real_text.h"

#include <algorithm>

namespace model {

namespace {

constexpr std::size_t blockCapacity = 132;
constexpr std::size_t valueCapacity = 520;
constexpr unsigned char controlZ = 0x1A;

[[noreturn]] void fault(int number) {
    throw Fault{number, false};
}

bool isLineEnd(unsigned char byte) {
    return byte == '\r' || byte == '\n';
}

// 0 to 9, then letters of either case for 10 to 35; -1 for any other byte.
int digitOf(unsigned char byte) {
    if (byte >= '0' && byte <= '9') {
        return byte - '0';
    }
    if (byte >= 'a' && byte <= 'z') {
        return byte - 'a' + 10;
    }
    if (byte >= 'A' && byte <= 'Z') {
        return byte - 'A' + 10;
    }
    return -1;
}

// The text before "*" as a signed 32-bit count: a sign, then decimal digits, or a base in
// decimal digits (none, or 0, for 16), "#" and digits of that base. Faults are met left to
// right; the range is checked once the form is known to be right.
std::int64_t countOf(const std::string& text) {
    std::size_t at = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        at = 1;
    }
    constexpr std::uint64_t beyond = std::uint64_t{1} << 40;
    std::uint64_t base = 10;
    std::uint64_t magnitude = 0;
    bool radix = false;
    for (; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '#') {
            if (radix) {
                fault(6302);
            }
            base = magnitude == 0 ? 16 : magnitude;
            if (base < 2 || base > 36) {
                fault(6303);
            }
            radix = true;
            magnitude = 0;
            continue;
        }
        const int digit = digitOf(byte);
        if (digit < 0 || static_cast<std::uint64_t>(digit) >= base) {
            fault(6101);
        }
        magnitude = std::min(magnitude * base + static_cast<std::uint64_t>(digit), beyond);
    }
    const std::uint64_t largest = negative ? 2147483648u : 2147483647u;
    if (magnitude > largest) {
        fault(6100);
    }
    return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

} // namespace

Read ReaderModel::nextRead() {
    ++readCount_;
    if (nextRead_ >= reads_.size()) {
        return {};
    }
    Read read = reads_[nextRead_++];
    if (read.bytes.size() > blockCapacity) {
        read.bytes.resize(blockCapacity);
    }
    return read;
}

// A console read is one typed line, its CR LF included when it fits; a line handed over
// without its line end gets one.
void ReaderModel::readConsoleBlock() {
    const Read read = nextRead();
    if (read.failure) {
        fault(6500);
    }
    if (read.bytes.empty()) {
        fault(6501);
    }
    const std::string& bytes = read.bytes;
    const std::size_t count = bytes.size();
    block_ = bytes;
    blockAt_ = 0;
    const bool endsLine = bytes.back() == '\n';
    if (count < blockCapacity && !endsLine) {
        block_ += '\n';
    }
    if (count == blockCapacity && !endsLine) {
        fault(6407);
    }
    if (count > 2 && static_cast<unsigned char>(bytes[count - 3]) == controlZ) {
        fault(6501);
    }
}

// Redirected input: reads until the byte at index has come. The end of input inside a line
// gives it its line feed; anywhere else it is the end of file.
void ReaderModel::receive(std::size_t index) {
    while (stream_.size() <= index) {
        if (inputEnded_) {
            fault(6501);
        }
        const Read read = nextRead();
        if (read.failure) {
            fault(6500);
        }
        if (!read.bytes.empty()) {
            stream_ += read.bytes;
            continue;
        }
        inputEnded_ = true;
        if (stream_.empty() || stream_.back() == '\n') {
            fault(6501);
        }
        givenLineFeed_ = stream_.size();
        stream_ += '\n';
    }
}

// Entering the line that starts at start: a line whose last bytes are Ctrl+Z, CR, LF is the
// end of file. The line feed given at the end of input is no byte of it.
void ReaderModel::checkLineAt(std::size_t start) {
    endedEnteringLine_ = true;
    std::size_t end = start;
    for (;; ++end) {
        receive(end);
        if (stream_[end] == '\n') {
            break;
        }
    }
    if (end != givenLineFeed_ && end >= start + 2 && stream_[end - 1] == '\r' &&
        static_cast<unsigned char>(stream_[end - 2]) == controlZ) {
        fault(6501);
    }
    endedEnteringLine_ = false;
}

unsigned char ReaderModel::take() {
    if (console_) {
        if (blockAt_ >= block_.size()) {
            readConsoleBlock();
        }
        return static_cast<unsigned char>(block_[blockAt_++]);
    }
    receive(streamAt_);
    if (streamAt_ == 0 || stream_[streamAt_ - 1] == '\n') {
        checkLineAt(streamAt_);
    }
    return static_cast<unsigned char>(stream_[streamAt_++]);
}

void ReaderModel::stepBack() {
    if (console_) {
        --blockAt_;
    } else {
        --streamAt_;
    }
}

// Up to and including the next line feed; on a console, the rest of the block (one read
// first if none is left), since there a block is a line.
void ReaderModel::finishLine() {
    if (console_) {
        if (blockAt_ >= block_.size()) {
            readConsoleBlock();
        }
        block_.clear();
        blockAt_ = 0;
    } else {
        while (take() != '\n') {
        }
    }
    writer_.endInputLine();
}

void ReaderModel::beginRead() {
    writer_.beginRead();
    if (writer_.shared() && writer_.lineOpen()) {
        block_.clear();
        blockAt_ = 0;
    }
    lastSeparator_ = ',';
    repeatsLeft_ = 0;
    endedByLineEnd_ = false;
}

// A blank (or a line end, which counts as one) before the value's first byte, or inside
// parentheses, is skipped; a repeat count's "*" makes a separator right after it end a null
// value.
bool ReaderModel::blankIsSkipped() const {
    return (text_.empty() && !countSeen_) || form_ == Form::parenthesised;
}

char ReaderModel::scan() {
    text_.clear();
    form_ = Form::plain;
    endedByLineEnd_ = false;
    countSeen_ = false;
    for (;;) {
        const unsigned char byte = take();
        if (isLineEnd(byte)) {
            stepBack();
            finishLine();
            if (blankIsSkipped()) {
                continue;
            }
            endedByLineEnd_ = true;
            return ' ';
        }
        if (byte == ' ' || byte == '\t') {
            if (blankIsSkipped()) {
                continue;
            }
            return ' ';
        }
        if (byte == '(' && text_.empty()) {
            form_ = Form::parenthesised;
            continue;
        }
        if (byte == ')' && form_ == Form::parenthesised) {
            return ' ';
        }
        if ((byte == '\'' || byte == '"') && text_.empty()) {
            form_ = Form::quoted;
            return scanQuoted(byte);
        }
        if (byte == '*') {
            repeatCount();
            continue;
        }
        if (byte == ',') {
            if (text_.empty() && !countSeen_ && lastSeparator_ == ' ') {
                lastSeparator_ = ',';
                continue;
            }
            if (form_ != Form::parenthesised) {
                return ',';
            }
        } else if (byte == '/') {
            return '/';
        }
        text_ += static_cast<char>(byte);
    }
}

char ReaderModel::scanQuoted(unsigned char mark) {
    for (;;) {
        const unsigned char byte = take();
        if (byte == mark) {
            const unsigned char next = take();
            if (next == mark) {
                text_ += static_cast<char>(mark);
                continue;
            }
            if (next == '\n') {
                stepBack();
            }
            return next == ' ' || next == '\t' || isLineEnd(next) ? ' ' : static_cast<char>(next);
        }
        if (isLineEnd(byte)) {
            stepBack();
            finishLine();
            take(); // the first byte of the next line is dropped
            continue;
        }
        text_ += static_cast<char>(byte);
    }
}

void ReaderModel::repeatCount() {
    if (countSeen_) {
        fault(6503);
    }
    if (text_.size() > valueCapacity) {
        fault(6105);
    }
    const std::int64_t count = countOf(text_);
    if (count <= 0) {
        fault(6502);
    }
    repeatsLeft_ = static_cast<std::uint32_t>(count - 1);
    countSeen_ = true;
    text_.clear();
}

void ReaderModel::give(float& item) {
    if (text_.empty()) {
        return;
    }
    if (form_ != Form::plain) {
        fault(6504);
    }
    if (text_.size() > valueCapacity) {
        fault(6105);
    }
    const console::RealTextResult result = console::convertRealText(
        reinterpret_cast<const unsigned char*>(text_.data()), text_.size());
    switch (result.outcome) {
    case console::RealTextOutcome::beyondDouble:
        fault(6102);
    case console::RealTextOutcome::notNumber:
        fault(6103);
    case console::RealTextOutcome::beyondSingle:
        fault(6104);
    case console::RealTextOutcome::converted:
        item = result.value;
        break;
    }
}

void ReaderModel::readItem(float& item) {
    if (lastSeparator_ == '/' && repeatsLeft_ == 0) {
        return;
    }
    if (repeatsLeft_ > 0) {
        --repeatsLeft_;
    } else {
        lastSeparator_ = scan();
    }
    give(item);
}

void ReaderModel::endRead() {
    if (!endedByLineEnd_) {
        finishLine();
    }
    lastSeparator_ = ',';
    repeatsLeft_ = 0;
    endedByLineEnd_ = false;
}

} // namespace model
