#include "formatted_write.h"

namespace console {

FormattedWrite formattedWrite;

void FormattedWrite::begin(const char*, std::int32_t) {}
void FormattedWrite::addCharacter(const char*, std::int32_t) {}
void FormattedWrite::addInteger(std::int32_t) {}
void FormattedWrite::addLogical(std::int32_t) {}
void FormattedWrite::end() {}

} // namespace console
