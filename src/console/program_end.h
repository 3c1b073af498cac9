#pragma once

namespace temperix {

// How the program ends at once from inside any wait, when the person quits
// with Ctrl+C: the shell's business, which the console only asks for.
class ProgramEnd {
 public:
  virtual ~ProgramEnd() = default;
  // Puts the terminal back and ends the process; does not return.
  virtual void end_program() = 0;
};

}  // namespace temperix
