#pragma once
#include <span>

namespace temperix {

// Runs the command `args` names (the program's own name left out) and gives
// the exit status: 0 done, 1 a record file that cannot be used or output
// that cannot be written, 2 a command line refused. Writes on stdout what
// was asked for and on stderr what went wrong; never needs a terminal.
int run_command(std::span<const char* const> args);

}  // namespace temperix
