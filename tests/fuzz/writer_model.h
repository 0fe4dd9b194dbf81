// A plain model of the record writer for the fuzz targets, written from its rules and sharing
// no code with it: the record under construction, its hand-over in parts of at most 132
// bytes with the line advance its control character picks, free-form placement on lines of
// 79 columns, the line state a shared console gives reading and writing, and which write
// failures end the program. It records the write calls to standard output it expects, each
// with the number of reads made before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace model {

// What the rest of the program ends with: the number of a run-time error, thrown by the
// models and caught where the run ends.
struct Fault {
    int number;
    bool ofWrite; // a write statement's fault; else a read statement's
};

enum class WriteResult { written, diskFull, accessDenied, otherFailure };

struct ExpectedWrite {
    std::string bytes;
    int readsBefore;
};

class WriterModel {
  public:
    static constexpr std::size_t capacity = 132;
    static constexpr std::int64_t lineWidth = 79;

    // shared: standard input and output are both character devices. failures: the outcome of
    // each write call to standard output by its index, written for any index not listed.
    WriterModel(bool shared, std::vector<std::pair<int, WriteResult>> failures,
                const int* readCount)
        : shared_(shared), failures_(std::move(failures)), readCount_(readCount) {}

    void startWrite(bool freeForm) {
        column_ = 0;
        pending_ = 0;
        if (freeForm) {
            pending_ = 1;
            room_ = lineWidth;
        }
    }

    void putText(const std::string& text) {
        column_ += pending_ + static_cast<std::int64_t>(text.size());
        std::string bytes(static_cast<std::size_t>(pending_), ' ');
        bytes += text;
        pending_ = 0;
        for (char byte : bytes) {
            if (record_.size() == capacity) {
                handOver();
            }
            record_ += byte;
        }
    }

    void addPendingBlanks(std::int64_t count) {
        if (count > 0) {
            pending_ += count;
        }
    }

    void endRecord() {
        pending_ = 0;
        if (column_ == 0) {
            putText(" ");
        }
        handOver();
        lineOpen_ = true;
        partlyWritten_ = false;
        column_ = 0;
        pending_ = 0;
    }

    // A free-form value: on the current line while it is shorter than the room left; else
    // the room is filled, the record ends, and the rest goes on in a new record.
    void putFreeFormText(std::string text) {
        while (!text.empty()) {
            if (room_ > static_cast<std::int64_t>(text.size())) {
                room_ -= static_cast<std::int64_t>(text.size());
                putText(text);
                return;
            }
            putText(text.substr(0, static_cast<std::size_t>(room_)));
            endRecord();
            text.erase(0, static_cast<std::size_t>(room_));
            room_ = lineWidth;
            pending_ = 1;
        }
    }

    void beginRead() {
        if (shared_ && lineOpen_) {
            write("\r\n", false);
        }
    }

    void endInputLine() {
        if (shared_) {
            lineOpen_ = false;
        }
    }

    void finishOutput() {
        if (lineOpen_) {
            lineOpen_ = false;
            write("\r\n", false);
        }
    }

    bool shared() const { return shared_; }
    bool lineOpen() const { return lineOpen_; }
    const std::vector<ExpectedWrite>& writes() const { return writes_; }

  private:
    void handOver() {
        std::string bytes;
        std::size_t advance = 0;
        if (!partlyWritten_) {
            bytes = lineAdvance(static_cast<unsigned char>(record_[0]));
            advance = bytes.size();
            bytes += record_.substr(1);
            partlyWritten_ = true;
        } else {
            bytes = record_;
        }
        record_.clear();
        if (!bytes.empty()) {
            write(bytes, bytes.size() > advance);
        }
        lineOpen_ = true;
    }

    std::string lineAdvance(unsigned char control) const {
        switch (control) {
        case '0':
            return lineOpen_ ? "\r\n\r\n" : "\r\n";
        case '1':
            return "\r\n\f\r \r";
        case '+':
            return "\r";
        default:
            return lineOpen_ ? "\r\n" : "";
        }
    }

    // One write call. A failure of one that carries record bytes may end the program; one of
    // a line advance alone is ignored, as are other failures.
    void write(const std::string& bytes, bool carriesRecord) {
        const int index = static_cast<int>(writes_.size());
        writes_.push_back({bytes, *readCount_});
        WriteResult result = WriteResult::written;
        for (const auto& [failing, outcome] : failures_) {
            if (failing == index) {
                result = outcome;
            }
        }
        if (carriesRecord && result == WriteResult::diskFull) {
            throw Fault{6422, true};
        }
        if (carriesRecord && result == WriteResult::accessDenied) {
            throw Fault{6421, true};
        }
    }

    bool shared_;
    std::vector<std::pair<int, WriteResult>> failures_;
    const int* readCount_;
    std::string record_;
    std::int64_t column_ = 0;
    std::int64_t pending_ = 0;
    std::int64_t room_ = lineWidth;
    bool partlyWritten_ = false;
    bool lineOpen_ = false;
    std::vector<ExpectedWrite> writes_;
};

} // namespace model
