#include "output_editing.h"

#include "record_writer.h"
#include "run_time_error.h"

#include <cstring>

namespace console {

namespace {

bool hasKind(const FormatItem* item, FormatItemKind kind) {
    return item != nullptr && item->kind == kind;
}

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

} // namespace

void layOutCharacter(const FormatItem* item, const char* bytes, std::int32_t length) {
    if (!hasKind(item, FormatItemKind::aEdit)) {
        raiseRunTimeError(Fault::characterMismatch);
    }
    editA(*item, bytes, length);
}

void layOutInteger(const FormatItem* item, std::int32_t value) {
    if (hasKind(item, FormatItemKind::iEdit)) {
        editI(*item, value);
    } else if (hasKind(item, FormatItemKind::aEdit)) {
        editStorageBytes(*item, value);
    } else {
        raiseRunTimeError(Fault::integerMismatch);
    }
}

void layOutLogical(const FormatItem* item, std::int32_t value) {
    if (hasKind(item, FormatItemKind::lEdit)) {
        editL(*item, value);
    } else if (hasKind(item, FormatItemKind::aEdit)) {
        editStorageBytes(*item, value);
    } else {
        raiseRunTimeError(Fault::logicalMismatch);
    }
}

} // namespace console
