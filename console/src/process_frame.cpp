#include "process_frame.h"

#include "free_form_reader.h"
#include "platform.h"
#include "record_writer.h"
#include "run_time_error.h"

namespace console {

namespace {
bool layerEnded = false;
}

void startConsoleLayer() {
    const platform::StandardClassification handles = platform::classifyStandardHandles();
    const bool shared = handles.inputIsCharacterDevice && handles.outputIsCharacterDevice;
    recordWriter.reset(shared);
    freeFormReader.reset(handles.inputIsCharacterDevice);
    layerEnded = false;
    platform::enableFloatingPointTraps(raiseMathError);
}

void endConsoleLayer() {
    if (layerEnded) {
        return;
    }
    layerEnded = true;
    recordWriter.finishOutput();
}

void endProcess(int status) {
    endConsoleLayer();
    platform::exitProcess(status);
}

} // namespace console
