#pragma once
#include <termios.h>
#include <unistd.h>

#include <cstdint>

#include "platform/cell_buffer.h"
#include "platform/platform.h"
#include "platform/sound/tone_player.h"
#include "platform/terminal/byte_sink.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/pc_clock.h"
#include "platform/posix/posix_files.h"
#include "platform/printer/printer_service.h"
#include "platform/terminal/renderer.h"

namespace temperix {

// The program's PC on a terminal: the 80x25 screen drawn on the alternate
// screen, keys and mouse reports read in raw mode, the PC's tick clock, tones
// and files.
// Everything is set up by start() and put back by stop(), and by the signal
// handlers on any other way out.
class TerminalPlatform final : public Screen, public Keyboard, public Clock, public Speaker {
 public:
  static constexpr int kMinColumns = kScreenColumns;
  static constexpr int kMinRows = kScreenRows;

  explicit TerminalPlatform(int in_fd = STDIN_FILENO, int out_fd = STDOUT_FILENO);
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  Platform platform() { return Platform{*this, *this, *this, *this, files_, printer_}; }
  [[nodiscard]] const PrinterService& printer_service() const { return printer_; }

  // False, with error() telling why, when input or output is not a terminal.
  bool start();
  void stop();
  [[nodiscard]] const char* error() const { return error_; }

  // Screen
  void put(int row, int column, std::uint8_t ch, std::uint8_t attr) override;
  void put_repeated(int row, int column, std::uint8_t ch, std::uint8_t attr, int count) override;
  void put_char(int row, int column, std::uint8_t ch) override;
  [[nodiscard]] Cell read(int row, int column) const override { return cells_.read(row, column); }
  void scroll_up(Rect area, std::uint8_t fill_attr) override;
  void scroll_down(Rect area, std::uint8_t fill_attr) override;
  void blank(Rect area, std::uint8_t fill_attr) override;
  void hide_cursor() override;
  void reset() override;

  // Keyboard
  [[nodiscard]] bool key_waiting() override;
  Key read_key() override;
  void idle() override;

  // Clock
  [[nodiscard]] std::uint16_t ticks() override;
  [[nodiscard]] TimeOfDay time_of_day() override;

  // Speaker
  void play(Tone tone) override;

 private:
  class TtySink final : public ByteSink {
   public:
    explicit TtySink(int fd) : fd_(fd) {}
    void write(std::span<const char> bytes) override;

   private:
    int fd_;
  };

  void enter_terminal();
  void leave_terminal();
  void service_signals();
  void check_size();
  void flush();
  void wait_for_input(Nanoseconds until);
  void read_input();
  void take_suspend_keys();
  struct CellOffset {
    int row;
    int column;
  };
  // The terminal cell of the screen's top left corner.
  [[nodiscard]] CellOffset screen_origin() const;
  // A mouse report's terminal cell as a screen cell.
  [[nodiscard]] Key on_screen(Key report) const;
  [[nodiscard]] static Nanoseconds now();
  [[nodiscard]] bool blink_visible(Nanoseconds at) const;
  [[nodiscard]] Nanoseconds next_wake(Nanoseconds at) const;

  int in_fd_;
  int out_fd_;
  termios saved_{};
  bool started_ = false;
  bool shown_ = false;  // raw mode and the alternate screen are in force
  const char* error_ = "";

  CellBuffer cells_;
  Renderer renderer_;
  TtySink sink_;
  OutputBuffer out_;
  bool dirty_ = true;
  bool too_small_ = false;
  bool drawn_blink_visible_ = true;
  Nanoseconds started_at_ = 0;

  KeyDecoder decoder_;
  PosixFiles files_;
  TonePlayer tones_;
  PrinterService printer_;
};

}  // namespace temperix
