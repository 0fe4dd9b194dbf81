// The console I/O layer as the programs see it: statements on standard output and standard
// input, each made as begin, items in order, end. No operation returns a failure; a failing
// statement reports a run-time error on standard error and ends the process with status 1.
#pragma once

#include <cstdint>

namespace console {

enum class WriteForm { formatted, freeForm };

// Free-form write: startWrite(WriteForm::freeForm), putFreeFormText per item, endRecord.
void startWrite(WriteForm form);
void putFreeFormText(const char* text, std::int32_t length);
void endRecord();

// Formatted write. A length of -1 means the format text runs up to its first NUL byte; the
// text must stay unchanged until endFormattedWrite, which lays out its literals. Items are
// copied when passed; every record is produced by endFormattedWrite.
void beginFormattedWrite(const char* formatText, std::int32_t length);
void writeCharacterItem(const char* bytes, std::int32_t length);
void writeIntegerItem(std::int32_t value);
void writeLogicalItem(std::int32_t value);
void endFormattedWrite();

// Free-form read of single-precision reals. An item is stored into only when a value
// was read and converted; a null value leaves it as it was.
void beginFreeFormRead();
void readRealItem(float& item);
void endFreeFormRead();

} // namespace console

// The program's main routine, defined by each program and called by the layer's process
// frame between start-up and end; its return value becomes the exit status.
int programMain();
