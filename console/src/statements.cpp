// The statement operations of console.h, each handed to the component that carries it out.
#include "console/console.h"

#include "formatted_write.h"
#include "free_form_reader.h"
#include "record_writer.h"

namespace console {

void startWrite(WriteForm form) {
    recordWriter.startWrite(form);
}
void putFreeFormText(const char* text, std::int32_t length) {
    recordWriter.putFreeFormText(text, length);
}
void endRecord() {
    recordWriter.endRecord();
}

void beginFormattedWrite(const char* formatText, std::int32_t length) {
    formattedWrite.begin(formatText, length);
}
void writeCharacterItem(const char* bytes, std::int32_t length) {
    formattedWrite.addCharacter(bytes, length);
}
void writeIntegerItem(std::int32_t value) {
    formattedWrite.addInteger(value);
}
void writeLogicalItem(std::int32_t value) {
    formattedWrite.addLogical(value);
}
void endFormattedWrite() {
    formattedWrite.end();
}

void beginFreeFormRead() {
    freeFormReader.beginFreeFormRead();
}
void readRealItem(float& item) {
    freeFormReader.readRealItem(item);
}
void endFreeFormRead() {
    freeFormReader.endFreeFormRead();
}

} // namespace console
