// The statement operations of console.h, each handed to the component that carries it out.
// Each first reports a floating-point exception that the program's arithmetic raised where
// the processor could not trap it, before the operation reads or writes anything: the
// output is then the same as the trap's, which stopped the program at the arithmetic.
#include "console/console.h"

#include "formatted_write.h"
#include "free_form_reader.h"
#include "process_frame.h"
#include "record_writer.h"

namespace console {

void startWrite(WriteForm form) {
    checkFloatingPointExceptions();
    recordWriter.startWrite(form);
}
void putFreeFormText(const char* text, std::int32_t length) {
    checkFloatingPointExceptions();
    recordWriter.putFreeFormText(text, length);
}
void endRecord() {
    checkFloatingPointExceptions();
    recordWriter.endRecord();
}

void beginFormattedWrite(const char* formatText, std::int32_t length) {
    checkFloatingPointExceptions();
    formattedWrite.begin(formatText, length);
}
void writeCharacterItem(const char* bytes, std::int32_t length) {
    checkFloatingPointExceptions();
    formattedWrite.addCharacter(bytes, length);
}
void writeIntegerItem(std::int32_t value) {
    checkFloatingPointExceptions();
    formattedWrite.addInteger(value);
}
void writeLogicalItem(std::int32_t value) {
    checkFloatingPointExceptions();
    formattedWrite.addLogical(value);
}
void endFormattedWrite() {
    checkFloatingPointExceptions();
    formattedWrite.end();
}

void beginFreeFormRead() {
    checkFloatingPointExceptions();
    recordWriter.beginRead();
    freeFormReader.beginFreeFormRead();
}
void readRealItem(float& item) {
    checkFloatingPointExceptions();
    freeFormReader.readRealItem(item);
}
void endFreeFormRead() {
    checkFloatingPointExceptions();
    freeFormReader.endFreeFormRead();
}

} // namespace console
