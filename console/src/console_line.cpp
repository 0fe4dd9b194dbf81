#include "console_line.h"

namespace console {

constinit ConsoleLine consoleLine;

} // namespace console
