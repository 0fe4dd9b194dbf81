// The process entry of a program: the layer frames the program's main routine.
#include "console/console.h"
#include "process_frame.h"

int main() {
    console::startConsoleLayer();
    console::endProcess(programMain());
}
