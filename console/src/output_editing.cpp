#include "output_editing.h"

#include "record_writer.h"
#include "run_time_error.h"

#include <cstring>

namespace console {

namespace {

// Puts count copies of byte; widths and digit counts may run to 2147483647.
void putRepeated(char byte, std::int64_t count) {
    constexpr std::int32_t runLength = 64;
    char run[runLength];
    std::memset(run, byte, sizeof run);
    while (count > 0) {
        const std::int32_t piece = count < runLength ? static_cast<std::int32_t>(count) : runLength;
        recordWriter.putText(run, piece);
        count -= piece;
    }
}

// A: the first min(length, w) bytes, or all of them when w is 0, right-justified in w.
void editA(const FormatItem& item, const char* bytes, std::int32_t length) {
    std::int32_t shown = length;
    if (item.width > 0 && item.width < length) {
        shown = item.width;
    }
    if (item.width > length) {
        recordWriter.addPendingBlanks(item.width - length);
    }
    recordWriter.putText(bytes, shown);
}

// An integer or logical value under A: its 4 storage bytes, lowest-order first.
void editStorageBytes(const FormatItem& item, std::int32_t value) {
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    const char bytes[4] = {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8 & 0xFF),
                           static_cast<char>(bits >> 16 & 0xFF), static_cast<char>(bits >> 24)};
    editA(item, bytes, 4);
}

// I w.m: a minus sign for a negative value, then the digits of the magnitude with zeros in
// front up to m digits (0 has no digits of its own), right-justified in w; w asterisks when
// that does not fit.
void editI(const FormatItem& item, std::int32_t value) {
    const bool negative = value < 0;
    std::uint32_t magnitude =
        negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    char digits[10];
    std::int32_t digitCount = 0;
    for (; magnitude != 0; magnitude /= 10) {
        digits[sizeof digits - 1 - static_cast<std::size_t>(digitCount++)] =
            static_cast<char>('0' + magnitude % 10);
    }
    const std::int64_t zeros =
        item.minimumDigits > digitCount ? item.minimumDigits - digitCount : 0;
    const std::int64_t length = (negative ? 1 : 0) + zeros + digitCount;
    if (length > item.width) {
        recordWriter.putText("", 0);
        putRepeated('*', item.width);
        return;
    }
    recordWriter.addPendingBlanks(static_cast<std::int32_t>(item.width - length));
    recordWriter.putText("-", negative ? 1 : 0);
    putRepeated('0', zeros);
    recordWriter.putText(digits + sizeof digits - digitCount, digitCount);
}

// L w: T when the lowest-order 8 bits are not all zero, else F, after w - 1 blanks.
void editL(const FormatItem& item, std::int32_t value) {
    if (item.width == 0) {
        recordWriter.putText("", 0);
        return;
    }
    recordWriter.addPendingBlanks(item.width - 1);
    recordWriter.putText((value & 0xFF) != 0 ? "T" : "F", 1);
}

// The fault of a value that its item cannot lay out.
Fault mismatchOf(ValueKind kind) {
    switch (kind) {
    case ValueKind::character:
        return Fault::characterMismatch;
    case ValueKind::integer:
        return Fault::integerMismatch;
    case ValueKind::logical:
        return Fault::logicalMismatch;
    }
    return Fault::characterMismatch; // not reached: every kind has its case
}

} // namespace

// A lays out every kind of value, a character value as its bytes, the others as their
// storage bytes; I takes integers only and L logical values only.
void layOutValue(const FormatItem* item, const OutputValue& value) {
    const FormatItemKind kind = item != nullptr ? item->kind : FormatItemKind::end;
    switch (kind) {
    case FormatItemKind::aEdit:
        if (value.kind == ValueKind::character) {
            editA(*item, value.bytes, value.length);
        } else {
            editStorageBytes(*item, value.number);
        }
        return;
    case FormatItemKind::iEdit:
        if (value.kind == ValueKind::integer) {
            editI(*item, value.number);
            return;
        }
        break;
    case FormatItemKind::lEdit:
        if (value.kind == ValueKind::logical) {
            editL(*item, value.number);
            return;
        }
        break;
    case FormatItemKind::literal:
    case FormatItemKind::skip:
    case FormatItemKind::recordBreak:
    case FormatItemKind::end:
    case FormatItemKind::fault:
        break; // no value item: the text holds none
    }
    raiseRunTimeError(mismatchOf(value.kind));
}

} // namespace console
