#include "record_writer.h"

#include "console_line.h"
#include "platform.h"
#include "run_time_error.h"

#include <cstring>

namespace console {

constinit RecordWriter recordWriter;

namespace {

struct LineAdvance {
    const char* bytes;
    int length;
};

// The bytes that move the console to where a record goes, by its control character.
LineAdvance lineAdvanceFor(unsigned char controlCharacter, bool lineOpen) {
    switch (controlCharacter) {
    case '0':
        return lineOpen ? LineAdvance{"\r\n\r\n", 4} : LineAdvance{"\r\n", 2};
    case '1':
        return {"\r\n\f\r \r", 6};
    case '+':
        return {"\r", 1};
    default:
        return lineOpen ? LineAdvance{"\r\n", 2} : LineAdvance{"", 0};
    }
}

constexpr unsigned char controlZ = 0x1A;

} // namespace

void RecordWriter::reset(const platform::StandardClassification& handles) {
    *this = RecordWriter{};
    outputIsCharacterDevice_ = handles.outputIsCharacterDevice;
}

// A record's bytes could not all be written: some causes end the program, the rest are
// ignored and the part counts as written. A write that moved nothing is a full disk, but for
// a Ctrl+Z, which a character device may take without moving it.
void RecordWriter::checkRecordWrite(const unsigned char* bytes,
                                    platform::WriteResult result) const {
    switch (result.outcome) {
    case platform::WriteOutcome::nothingWritten:
        if (outputIsCharacterDevice_ && bytes[result.moved] == controlZ) {
            return;
        }
        [[fallthrough]];
    case platform::WriteOutcome::diskFull:
        raiseRunTimeError(Fault::diskFull);
    case platform::WriteOutcome::accessDenied:
        raiseRunTimeError(Fault::accessDenied);
    case platform::WriteOutcome::written:
    case platform::WriteOutcome::otherFailure:
        return;
    }
}

void RecordWriter::startWrite(WriteForm form) {
    column_ = 0;
    pendingBlanks_ = 0;
    if (form == WriteForm::freeForm) {
        pendingBlanks_ = 1; // becomes the record's control character
        freeFormRoom_ = freeFormLineWidth;
    }
}

// Hands buffer to the system: the first part of a record goes with its line advance and
// without its control character, a later part as it stands.
void RecordWriter::handOverPart() {
    const unsigned char* start = buffer();
    std::size_t count = static_cast<std::size_t>(position_);
    std::size_t advanceLength = 0;
    if (!partlyWritten_) {
        // The first part holds at least its control character, buffer()[0], which the count
        // leaves out: an empty record gets a blank from endRecord, and putText hands a part
        // over only when the buffer is full and more is to come.
        const LineAdvance advance = lineAdvanceFor(buffer()[0], consoleLine.open());
        advanceLength = static_cast<std::size_t>(advance.length);
        // The advance ends where the record's text begins, over the control character and the
        // spare bytes before it.
        unsigned char* advanceStart = &storage_[maximumAdvance - advance.length];
        std::memcpy(advanceStart, advance.bytes, advanceLength);
        start = advanceStart;
        count = advanceLength + (count - 1);
        partlyWritten_ = true;
    }
    position_ = 0;
    if (count > 0) {
        const platform::WriteResult result =
            platform::writeBytes(platform::StandardStream::output, start, count);
        // A failed line advance is ignored; only a write carrying record bytes can fail.
        if (count > advanceLength) {
            checkRecordWrite(start, result);
        }
    }
    // The line now shows this record, so program end owes it an advance even if the record
    // never ends (a statement that fails after handing over the first part of a long one).
    consoleLine.recordShown();
}

void RecordWriter::putText(const char* text, std::int32_t length) {
    const std::size_t textLength = length > 0 ? static_cast<std::size_t>(length) : 0;
    column_ += static_cast<std::uint32_t>(pendingBlanks_) + static_cast<std::uint32_t>(textLength);
    std::size_t textPlaced = 0;
    while (pendingBlanks_ > 0 || textPlaced < textLength) {
        if (position_ == recordCapacity) {
            handOverPart();
        }
        const std::int64_t room = recordCapacity - position_;
        const std::int64_t blanks = pendingBlanks_ < room ? pendingBlanks_ : room;
        std::memset(buffer() + position_, ' ', static_cast<std::size_t>(blanks));
        position_ += static_cast<int>(blanks);
        pendingBlanks_ -= blanks;
        const std::size_t textRoom = static_cast<std::size_t>(recordCapacity - position_);
        const std::size_t left = textLength - textPlaced;
        const std::size_t bytes = left < textRoom ? left : textRoom;
        std::memcpy(buffer() + position_, text + textPlaced, bytes);
        position_ += static_cast<int>(bytes);
        textPlaced += bytes;
    }
}

void RecordWriter::addPendingBlanks(std::int32_t count) {
    if (count > 0) {
        pendingBlanks_ += count;
    }
}

void RecordWriter::endRecord() {
    pendingBlanks_ = 0;
    if (column_ == 0) {
        putText(" ", 1); // an empty record is its control character alone
    }
    handOverPart();
    partlyWritten_ = false;
    column_ = 0;
}

void RecordWriter::putFreeFormText(const char* text, std::int32_t length) {
    std::int32_t left = length > 0 ? length : 0;
    while (left > 0) {
        if (freeFormRoom_ > left) {
            putText(text, left);
            freeFormRoom_ -= left;
            return;
        }
        // The value fills the rest of the line: end it there and go on in a new record.
        putText(text, freeFormRoom_);
        endRecord();
        text += freeFormRoom_;
        left -= freeFormRoom_;
        freeFormRoom_ = freeFormLineWidth;
        pendingBlanks_ = 1;
    }
}

void RecordWriter::writeLineAdvanceAlone(const char* bytes, int count) {
    // A failed line advance is ignored.
    platform::writeBytes(platform::StandardStream::output,
                         reinterpret_cast<const unsigned char*>(bytes),
                         static_cast<std::size_t>(count));
}

// The line stays open: only the line end the user types closes it.
void RecordWriter::beginRead() {
    if (consoleLine.promptOpen()) {
        writeLineAdvanceAlone("\r\n", 2);
    }
}

void RecordWriter::finishOutput() {
    if (consoleLine.open()) {
        consoleLine.advanced();
        writeLineAdvanceAlone("\r\n", 2);
    }
}

} // namespace console
