// The process frame: start-up before the program's main routine, and the one way the
// process ends, after a normal return and after every run-time error report.
#pragma once

namespace console {

// Makes failed writes return instead of ending the process, classifies the standard handles,
// sets up the "CON" channels, enables the floating-point traps and puts every record of the
// layer at its start value.
void startConsoleLayer();

// Ends the line still open on standard output; does its work once per process.
void endConsoleLayer();

// Where the processor cannot trap, reports the first floating-point exception of the
// program's arithmetic since the last check, in the order invalid, division by zero,
// overflow, as the trap would have. Called before every statement operation and at the end.
void checkFloatingPointExceptions();

// The exceptions still unreported, then endConsoleLayer, then process exit with status.
[[noreturn]] void endProcess(int status);

} // namespace console
