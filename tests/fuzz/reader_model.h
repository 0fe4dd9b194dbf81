// A plain model of free-form reading for the fuzz targets, written from the rules and sharing
// no code with the reader but the conversion of a real value's text (convertRealText). It
// takes one byte at a time and keeps what it has read in full, so it needs no fast path and
// no look-behind: a line of redirected input is looked at whole when the model enters it.
#pragma once

#include "writer_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace model {

// One read from standard input: its bytes (0 of them: the end of input), or a failure.
struct Read {
    std::string bytes;
    bool failure = false;
};

class ReaderModel {
  public:
    // console: standard input is a character device. reads: what each read gives, in order;
    // after the last, the end of input. readCount counts the reads made, the one that met the
    // end of input included.
    ReaderModel(bool console, std::vector<Read> reads, WriterModel& writer, int& readCount)
        : console_(console), reads_(std::move(reads)), writer_(writer), readCount_(readCount) {}

    void beginRead();
    void readItem(float& item);
    void endRead();

    // The run ended as the model entered a line of redirected input and looked ahead to its
    // end: it was a Ctrl+Z line, or a read failed before its end.
    bool endedEnteringLine() const { return endedEnteringLine_; }

  private:
    enum class Form { plain, quoted, parenthesised };

    unsigned char take();
    void stepBack();
    void finishLine();
    Read nextRead();
    void readConsoleBlock();
    void receive(std::size_t index);
    void checkLineAt(std::size_t start);
    char scan();
    char scanQuoted(unsigned char mark);
    bool blankIsSkipped() const;
    void repeatCount();
    void give(float& item);

    bool console_;
    std::vector<Read> reads_;
    WriterModel& writer_;
    int& readCount_;
    std::size_t nextRead_ = 0;

    // Console input: the block last read, and the next byte to take from it.
    std::string block_;
    std::size_t blockAt_ = 0;

    // Redirected input: every byte received so far, the line feed given at the end of input
    // included, and the next one to take.
    std::string stream_;
    std::size_t streamAt_ = 0;
    bool inputEnded_ = false;
    std::size_t givenLineFeed_ = std::string::npos;
    bool endedEnteringLine_ = false;

    // The statement.
    char lastSeparator_ = ',';
    std::uint32_t repeatsLeft_ = 0;
    std::string text_;
    Form form_ = Form::plain;
    bool endedByLineEnd_ = false;
    bool countSeen_ = false;
};

} // namespace model
