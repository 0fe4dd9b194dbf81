#include "input_lines.h"

#include "console_line.h"

namespace console {

void InputLines::reset(bool consoleInput) {
    fromConsole_ = consoleInput;
    console_.reset();
    redirected_.reset();
}

// Only console input shares its line with output.
void InputLines::beginStatement() {
    if (consoleLine.promptOpen()) {
        console_.dropUnread();
    }
}

void InputLines::stepBack() {
    if (fromConsole_) {
        console_.stepBack();
    } else {
        redirected_.stepBack();
    }
}

void InputLines::finishLine() {
    if (fromConsole_) {
        console_.finishLine();
    } else {
        redirected_.finishLine();
    }
}

// A console line is byte by byte already: it is short and read whole.
void InputLines::skipToValue() {
    if (!fromConsole_) {
        redirected_.skipToValue();
    }
}

// A console line is whole already; redirected input reads the value's line to its end, so
// that a Ctrl+Z line gives the end of file before the value's fault.
void InputLines::failOnValue(Fault fault) {
    if (!fromConsole_) {
        redirected_.finishValueLine();
    }
    raiseRunTimeError(fault);
}

} // namespace console
