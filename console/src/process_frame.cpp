/*
 * Brackets a program's run: start-up resets the shared line, writer and reader from one
 * classification of the standard handles, and the exit path checks pending math exceptions,
 * finishes the output once, then ends the process.
 */
#include "process_frame.h"

#include "console_line.h"
#include "free_form_reader.h"
#include "platform.h"
#include "record_writer.h"
#include "run_time_error.h"

namespace console {

namespace {
constinit bool layerEnded = false;
}

void startConsoleLayer() {
    platform::ignoreWriteSignals();
    const platform::StandardClassification handles = platform::classifyStandardHandles();
    consoleLine.reset(handles.inputIsCharacterDevice && handles.outputIsCharacterDevice);
    recordWriter.reset(handles);
    freeFormReader.reset(handles.inputIsCharacterDevice);
    layerEnded = false;
    // Last, so that no trap can call raiseMathError before the objects above are reset.
    platform::enableFloatingPointTraps(raiseMathError);
}

void endConsoleLayer() {
    if (layerEnded) {
        return;
    }
    // Set before finishing: a call that comes back here from finishOutput returns at once instead
    // of finishing twice.
    layerEnded = true;
    recordWriter.finishOutput();
}

void checkFloatingPointExceptions() {
    // Taking clears the flags, so a second check does not see the same exception again.
    const platform::RaisedExceptions raised = platform::takeRaisedExceptions();
    if (raised.invalid) {
        raiseMathError(platform::MathErrorKind::invalid);
    }
    if (raised.divideByZero) {
        raiseMathError(platform::MathErrorKind::divideByZero);
    }
    if (raised.overflow) {
        raiseMathError(platform::MathErrorKind::overflow);
    }
}

// After a report the flags are clear: the check before the failing statement took the
// program's, and the layer's own arithmetic leaves none.
void endProcess(int status) {
    checkFloatingPointExceptions();
    endConsoleLayer();
    platform::exitProcess(status);
}

} // namespace console
