#pragma once
#include <array>
#include <cstdint>

#include "console/key_wait.h"
#include "console/program_end.h"
#include "platform/screen.h"

namespace temperix {

class Console;

// What Ctrl+C brings on every screen: the main menu's quit question, over
// whatever is shown. Y ends the program at once; N puts back every cell and
// every setting the question touched, and the interrupted wait goes on as if
// nothing had happened, the time it was open counted as no answering time.
// Ctrl+C while it is open counts as Y.
class QuitQuestion final : public Interruption {
 public:
  explicit QuitQuestion(Console& console) : console_(console) {}

  void connect_end(ProgramEnd& end) { end_ = &end; }
  void interrupted() override;

 private:
  void ask();

  Console& console_;
  ProgramEnd* end_ = nullptr;
  bool open_ = false;
  std::array<Cell, kScreenRows * kScreenColumns> screen_{};
};

}  // namespace temperix
