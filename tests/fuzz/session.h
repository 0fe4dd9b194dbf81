// A session of statements for the fuzz targets: free-form writes, formatted writes of
// character values and free-form reads of real items, run once through the layer on the fake
// platform and once through the plain models, with everything a program and its user can
// see collected for comparison.
#pragma once

#include "console/console.h"
#include "fake_platform.h"
#include "fuzz_checks.h"
#include "reader_model.h"
#include "report_bytes.h"
#include "writer_model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace session {

// An item of a format text as the session writes it out, and as the format model walks it.
struct FormatItem {
    enum Kind { literal, skip, edit, recordBreak } kind;
    std::string text;       // literal
    std::int64_t count = 1; // skip: positions; edit, record break: repetitions (0 acts as 1)
    std::int64_t width = 0; // edit: the A width, 0 for none
    char delimiter = '\'';  // literal
};

struct Statement {
    enum Kind { freeFormWrite, formattedWrite, read } kind;
    std::vector<std::string> values; // the character values of a write
    std::vector<FormatItem> format;  // formatted write
    int items = 0;                   // read: real items
};

// The layer's format text for items.
inline std::string formatTextOf(const std::vector<FormatItem>& items) {
    std::string text = "(";
    for (std::size_t index = 0; index < items.size(); ++index) {
        const FormatItem& item = items[index];
        if (index > 0) {
            text += ',';
        }
        switch (item.kind) {
        case FormatItem::literal:
            text += item.delimiter;
            for (char byte : item.text) {
                text += byte;
                if (byte == item.delimiter) {
                    text += byte;
                }
            }
            text += item.delimiter;
            break;
        case FormatItem::skip:
            text += std::to_string(item.count) + "X";
            break;
        case FormatItem::edit:
            text += std::to_string(item.count) + "A";
            if (item.width > 0) {
                text += std::to_string(item.width);
            }
            break;
        case FormatItem::recordBreak:
            text += std::to_string(item.count) + "/";
            break;
        }
    }
    return text + ")";
}

// The format walk over items of the kinds above, with character values only: each value is
// laid out under the next A item (a repeated one first), literals, skips and record breaks
// on the way taken in order; the end of the items ends the record and starts them again
// while values wait. After the last value the walk goes on up to the next A item or the end.
inline void layOutFormatted(model::WriterModel& writer, const Statement& statement) {
    const std::vector<FormatItem>& items = statement.format;
    writer.startWrite(false);
    const bool hasEdit = std::any_of(items.begin(), items.end(), [](const FormatItem& item) {
        return item.kind == FormatItem::edit;
    });
    std::size_t position = 0;
    std::size_t current = 0;
    std::int64_t repeatsLeft = 0;
    const auto walk = [&](bool valueWaiting) {
        for (;;) {
            if (position == items.size()) {
                if (!valueWaiting) {
                    return;
                }
                if (!hasEdit) {
                    throw model::Fault{6205, true};
                }
                writer.endRecord();
                position = 0;
                continue;
            }
            const FormatItem& item = items[position];
            if (item.kind == FormatItem::edit) {
                if (valueWaiting) {
                    current = position++;
                    repeatsLeft = std::max<std::int64_t>(item.count, 1) - 1;
                }
                return;
            }
            ++position;
            if (item.kind == FormatItem::literal) {
                writer.putText(item.text);
            } else if (item.kind == FormatItem::skip) {
                writer.addPendingBlanks(item.count);
            } else {
                for (std::int64_t end = 0; end < std::max<std::int64_t>(item.count, 1); ++end) {
                    writer.endRecord();
                }
            }
        }
    };
    for (const std::string& value : statement.values) {
        if (repeatsLeft > 0) {
            --repeatsLeft;
        } else {
            walk(true);
        }
        const std::int64_t width = items[current].width;
        const auto length = static_cast<std::int64_t>(value.size());
        if (width > length) {
            writer.addPendingBlanks(width - length);
        }
        writer.putText(
            width > 0 && width < length ? value.substr(0, static_cast<std::size_t>(width)) : value);
    }
    if (repeatsLeft == 0) {
        walk(false);
    }
    writer.endRecord();
}

struct Setup {
    bool inputIsCharacterDevice = false;
    bool outputIsCharacterDevice = false;
    std::vector<model::Read> reads;
    std::vector<fake::WriteFailure> writeFailures;
};

// What a run shows: the exit status, standard error, each write call to standard output with
// the reads made before it, the reads made, and the bits of every read item in order.
struct Outcome {
    int status = 0;
    std::string error;
    std::vector<std::string> output;
    std::vector<int> readsBefore;
    int reads = 0;
    std::vector<std::uint32_t> items;
    bool operator==(const Outcome&) const = default;
};

// Every item holds this before its statement: a NaN that no conversion gives.
constexpr std::uint32_t untouched = 0x7FC0DEAD;

inline std::size_t itemCount(const std::vector<Statement>& statements) {
    std::size_t count = 0;
    for (const Statement& statement : statements) {
        count += statement.kind == Statement::read ? static_cast<std::size_t>(statement.items) : 0;
    }
    return count;
}

inline std::vector<float> untouchedItems(std::size_t count) {
    float item;
    std::memcpy(&item, &untouched, sizeof item);
    return std::vector<float>(count, item);
}

inline std::vector<std::uint32_t> bitsOf(const std::vector<float>& items) {
    std::vector<std::uint32_t> bits;
    for (float item : items) {
        std::uint32_t itemBits;
        std::memcpy(&itemBits, &item, sizeof itemBits);
        bits.push_back(itemBits);
    }
    return bits;
}

// The statements through the layer on the fake platform.
inline Outcome runLayer(const Setup& setup, const std::vector<Statement>& statements) {
    fake::Script script;
    script.inputIsCharacterDevice = setup.inputIsCharacterDevice;
    script.outputIsCharacterDevice = setup.outputIsCharacterDevice;
    for (const model::Read& read : setup.reads) {
        script.reads.push_back({read.bytes, read.failure});
    }
    script.writeFailures = setup.writeFailures;
    std::vector<float> items = untouchedItems(itemCount(statements));
    Outcome outcome;
    outcome.status = fake::runProgram(script, [&] {
        std::size_t next = 0;
        for (const Statement& statement : statements) {
            if (statement.kind == Statement::freeFormWrite) {
                console::startWrite(console::WriteForm::freeForm);
                for (const std::string& value : statement.values) {
                    console::putFreeFormText(value.data(), static_cast<std::int32_t>(value.size()));
                }
                console::endRecord();
            } else if (statement.kind == Statement::formattedWrite) {
                const std::string text = formatTextOf(statement.format);
                console::beginFormattedWrite(text.data(), static_cast<std::int32_t>(text.size()));
                for (const std::string& value : statement.values) {
                    console::writeCharacterItem(value.data(),
                                                static_cast<std::int32_t>(value.size()));
                }
                console::endFormattedWrite();
            } else {
                console::beginFreeFormRead();
                for (int index = 0; index < statement.items; ++index) {
                    console::readRealItem(items[next++]);
                }
                console::endFreeFormRead();
            }
        }
    });
    outcome.error = fake::written(fake::StandardStream::error);
    const std::vector<fake::WriteCall>& calls = fake::writeCalls();
    for (std::size_t index = 0; index < calls.size(); ++index) {
        if (calls[index].stream == fake::StandardStream::output) {
            outcome.output.push_back(calls[index].bytes);
            outcome.readsBefore.push_back(fake::readCallsBeforeWrites()[index]);
        }
    }
    outcome.reads = fake::readCalls();
    outcome.items = bitsOf(items);
    return outcome;
}

// Where the models' run ended, beyond its outcome.
struct ModelEnd {
    // The run ended as the reader entered a line of redirected input and looked ahead to its
    // end: a Ctrl+Z line, or a failed read before the line's end.
    bool enteringLine = false;
    std::size_t item = 0; // the item being read when the run ended (all of them: none)
};

// The statements through the models.
inline Outcome runModels(const Setup& setup, const std::vector<Statement>& statements,
                         ModelEnd* end = nullptr) {
    int reads = 0;
    std::vector<std::pair<int, model::WriteResult>> failures;
    for (const fake::WriteFailure& failure : setup.writeFailures) {
        const fake::WriteOutcome outcome = failure.outcome;
        failures.emplace_back(failure.call, outcome == fake::WriteOutcome::diskFull
                                                ? model::WriteResult::diskFull
                                            : outcome == fake::WriteOutcome::accessDenied
                                                ? model::WriteResult::accessDenied
                                            : outcome == fake::WriteOutcome::otherFailure
                                                ? model::WriteResult::otherFailure
                                                : model::WriteResult::written);
    }
    model::WriterModel writer(setup.inputIsCharacterDevice && setup.outputIsCharacterDevice,
                              failures, &reads);
    model::ReaderModel reader(setup.inputIsCharacterDevice, setup.reads, writer, reads);
    std::vector<float> items = untouchedItems(itemCount(statements));
    Outcome outcome;
    std::size_t next = 0;
    try {
        for (const Statement& statement : statements) {
            if (statement.kind == Statement::freeFormWrite) {
                writer.startWrite(true);
                for (const std::string& value : statement.values) {
                    writer.putFreeFormText(value);
                }
                writer.endRecord();
            } else if (statement.kind == Statement::formattedWrite) {
                layOutFormatted(writer, statement);
            } else {
                reader.beginRead();
                for (int index = 0; index < statement.items; ++index) {
                    reader.readItem(items[next]);
                    ++next;
                }
                reader.endRead();
            }
        }
        next = items.size();
    } catch (const model::Fault& fault) {
        outcome.status = 1;
        outcome.error =
            reports::faultReport(fault.number, fault.ofWrite ? console::StatementKind::write
                                                             : console::StatementKind::read);
    }
    writer.finishOutput();
    if (end != nullptr) {
        end->enteringLine = reader.endedEnteringLine();
        end->item = next;
    }
    for (const model::ExpectedWrite& write : writer.writes()) {
        outcome.output.push_back(write.bytes);
        outcome.readsBefore.push_back(write.readsBefore);
    }
    outcome.reads = reads;
    outcome.items = bitsOf(items);
    return outcome;
}

inline std::string printable(const std::string& bytes) {
    std::string text;
    for (char character : bytes) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text += static_cast<char>(byte);
        } else {
            static const char hex[] = "0123456789abcdef";
            text += "\\x";
            text += hex[byte >> 4];
            text += hex[byte & 15];
        }
    }
    return text;
}

// The two outcomes one above the other, for a finding's report.
inline std::string describe(const Outcome& first, const Outcome& second,
                            const char* firstName = "layer", const char* secondName = "model") {
    const auto one = [](const Outcome& outcome) {
        std::string text = "status " + std::to_string(outcome.status) + ", reads " +
                           std::to_string(outcome.reads) +
                           "\n  error: " + printable(outcome.error) + "\n  output:";
        for (std::size_t index = 0; index < outcome.output.size(); ++index) {
            text += " [" + printable(outcome.output[index]) + " after " +
                    std::to_string(outcome.readsBefore[index]) + " reads]";
        }
        text += "\n  items:";
        for (std::uint32_t bits : outcome.items) {
            text += " " + std::to_string(bits);
        }
        return text + "\n";
    };
    return std::string(firstName) + ": " + one(first) + secondName + ": " + one(second);
}

} // namespace session
