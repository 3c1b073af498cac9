#pragma once
// The built program run on a pseudo-terminal, its output read into an
// emulator: what a user at a terminal would see and do.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_vterm_screen.h"

namespace temperix {

class PtySession {
 public:
  PtySession(const std::string& program, const std::string& directory, int rows = 25, int columns = 80);
  // `environment` holds "NAME=value" entries set for the program on top of ours.
  PtySession(const std::string& program, const std::string& directory, const std::vector<std::string>& environment,
             int rows = 25, int columns = 80);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  [[nodiscard]] bool running() const { return pid_ > 0; }
  // Whether the terminal answers the program's questions, as terminals do;
  // it does unless told otherwise.
  void answer_questions(bool answer) { answer_ = answer; }
  [[nodiscard]] pid_t pid() const { return pid_; }
  void send(std::string_view keys);
  // As a terminal pastes: as fast as the program takes the bytes, its
  // output read meanwhile so that neither side waits on the other.
  void paste(std::string_view bytes);
  // Reads the program's output until `done` holds or `limit` has passed.
  bool wait_for(const std::function<bool(const VtermScreen&)>& done, std::chrono::milliseconds limit);
  // Keeps reading for the whole of `span`.
  void read_for(std::chrono::milliseconds span);
  // Reads to the end of the output; the wait status, empty if still running.
  std::optional<int> wait_exit(std::chrono::milliseconds limit);
  // The window changes size, as a person drags it; the program is told.
  void resize(int rows, int columns);
  // The terminal goes away; the wait status, empty if still running.
  std::optional<int> hang_up(std::chrono::milliseconds limit);

  [[nodiscard]] const VtermScreen& screen() const { return screen_; }
  [[nodiscard]] VtermScreen& screen() { return screen_; }
  [[nodiscard]] std::size_t bytes_received() const { return received_; }
  // BEL bytes received: the beeps, when the program sounds them on the terminal.
  [[nodiscard]] int bells() const { return bells_; }
  // Whether every byte so far was below 0x80.
  [[nodiscard]] bool seven_bit() const { return seven_bit_; }

 private:
  bool read_some(std::chrono::milliseconds timeout);

  int master_ = -1;
  pid_t pid_ = -1;
  VtermScreen screen_;
  std::size_t received_ = 0;
  int bells_ = 0;
  bool seven_bit_ = true;
  bool answer_ = true;
};

}  // namespace temperix
