#include "free_form_reader.h"

namespace console {

FreeFormReader freeFormReader;

void FreeFormReader::reset(bool consoleInput) {
    *this = FreeFormReader{};
    consoleInput_ = consoleInput;
}

void FreeFormReader::beginFreeFormRead() {}
void FreeFormReader::readRealItem(float&) {}
void FreeFormReader::endFreeFormRead() {}

} // namespace console
