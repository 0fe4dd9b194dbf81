#include "formatted_write.h"

#include "large_static_record.h"
#include "output_editing.h"
#include "record_writer.h"
#include "run_time_error.h"

#include <cstring>

namespace console {

constinit FormattedWrite formattedWrite;

namespace {

struct FartherRoom {
    OutputValue values[writeValueCapacity - nearbyWriteValues];
    char characters[writeCharacterCapacity];
};
CONSOLE_LARGE_STATIC_RECORD constinit FartherRoom farther{};

} // namespace

void FormattedWrite::begin(const char* formatText, std::int32_t length) {
    open_ = true;
    valueCount_ = 0;
    charactersUsed_ = 0;
    nearbyCharactersUsed_ = 0;
    recordWriter.startWrite(WriteForm::formatted);
    format_ = &parseFormatText(formatText, length);
}

OutputValue& FormattedWrite::valueAt(int index) {
    return index < nearbyWriteValues ? nearbyValues_[index]
                                     : farther.values[index - nearbyWriteValues];
}

OutputValue& FormattedWrite::addValue(ValueKind kind) {
    if (valueCount_ == writeValueCapacity) {
        raiseRunTimeError(Fault::tooManyWriteValues);
    }
    OutputValue& added = valueAt(valueCount_++);
    added = OutputValue{kind, 0, nullptr, 0};
    return added;
}

// A character value's bytes go to the nearby room while it holds all of them, else to the
// farther room at the value's offset among all the statement's bytes, which the capacity
// check keeps inside it.
char* FormattedWrite::roomForCharacters(std::int32_t count) {
    if (count <= nearbyWriteCharacters - nearbyCharactersUsed_) {
        char* const room = nearbyCharacters_ + nearbyCharactersUsed_;
        nearbyCharactersUsed_ += count;
        return room;
    }
    return farther.characters + charactersUsed_;
}

void FormattedWrite::addCharacter(const char* bytes, std::int32_t length) {
    if (!open_) {
        return;
    }
    const std::int32_t count = length > 0 && bytes != nullptr ? length : 0;
    if (count > writeCharacterCapacity - charactersUsed_) {
        raiseRunTimeError(Fault::tooManyWriteValues);
    }
    OutputValue& added = addValue(ValueKind::character);
    char* const room = roomForCharacters(count);
    if (count > 0) {
        std::memcpy(room, bytes, static_cast<std::size_t>(count));
    }
    added.bytes = room;
    added.length = count;
    charactersUsed_ += count;
}

void FormattedWrite::addInteger(std::int32_t value) {
    if (open_) {
        addValue(ValueKind::integer).number = value;
    }
}

void FormattedWrite::addLogical(std::int32_t value) {
    if (open_) {
        addValue(ValueKind::logical).number = value;
    }
}

namespace {

void putLiteral(const FormatItem& literal) {
    LiteralPiece piece{};
    for (std::int32_t at = 0; nextLiteralPiece(literal, at, piece);) {
        recordWriter.putText(piece.text, piece.length);
    }
}

// A record break of count 0 or 1 ends one record.
void endRecords(std::int32_t count) {
    const std::int32_t ends = count > 1 ? count : 1;
    for (std::int32_t ended = 0; ended < ends; ++ended) {
        recordWriter.endRecord();
    }
}

} // namespace

// Every record of the statement is produced here, in one pass over the walk's steps: each
// value in the order passed, under the value item the walk reaches for it, then the items
// after the last value and the last record's end.
void FormattedWrite::end() {
    if (!open_) {
        return;
    }
    open_ = false;
    walk_.start(*format_);
    using Step = FormatStep::Kind;
    for (int laidOut = 0;;) {
        const FormatStep step = walk_.next(laidOut < valueCount_);
        switch (step.kind) {
        case Step::literal:
            putLiteral(*step.item);
            break;
        case Step::skip:
            recordWriter.addPendingBlanks(step.item->count);
            break;
        case Step::recordBreak:
            endRecords(step.item->count);
            break;
        case Step::value:
            layOutValue(step.item, valueAt(laidOut++));
            break;
        case Step::fault:
            raiseRunTimeError(step.item->fault);
        case Step::end:
            recordWriter.endRecord();
            return;
        }
    }
}

} // namespace console
