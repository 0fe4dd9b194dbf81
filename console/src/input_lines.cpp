#include "input_lines.h"

namespace console {

// The sources start empty, as the reader that holds them is put back to its start value.
void InputLines::reset(bool consoleInput) {
    fromConsole_ = consoleInput;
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
