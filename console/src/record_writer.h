// RecordWriter: turns write statements into the bytes of standard output. A record's first
// character is its control character: it is never shown, it picks the line advance written
// in front of the record, and the record then leaves its line open.
#pragma once

#include "console/console.h"
#include "platform.h"

#include <cstdint>

namespace console {

constexpr int recordCapacity = 132;
constexpr int freeFormLineWidth = 79;

class RecordWriter {
  public:
    // Called once at start-up with the classification of the standard handles.
    void reset(const platform::StandardClassification& handles);

    void startWrite(WriteForm form);
    void putText(const char* text, std::int32_t length);
    void addPendingBlanks(std::int32_t count);
    void endRecord();
    void putFreeFormText(const char* text, std::int32_t length);

    // A read statement begins: on a shared console the prompt line still open is ended
    // before input is awaited. The line state itself is consoleLine, which the reader closes
    // when the user ends an input line.
    void beginRead();

    // Program end: the line advance still owed to the last line.
    void finishOutput();

  private:
    // The line advance sits in front of buffer, so a part and its advance leave in one write.
    static constexpr int maximumAdvance = 6;

    unsigned char* buffer() { return storage_ + maximumAdvance - 1; }
    void handOverPart();
    void checkRecordWrite(const unsigned char* bytes, platform::WriteResult result) const;
    void writeLineAdvanceAlone(const char* bytes, int count);

    unsigned char storage_[maximumAdvance - 1 + recordCapacity] = {};
    int position_ = 0;
    std::uint32_t column_ = 0;
    std::int64_t pendingBlanks_ = 0;
    std::int32_t freeFormRoom_ = freeFormLineWidth;
    bool partlyWritten_ = false;
    bool outputIsCharacterDevice_ = false;
};

// The one record writer of standard output.
extern RecordWriter recordWriter;

} // namespace console
