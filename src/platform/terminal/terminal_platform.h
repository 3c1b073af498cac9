#pragma once
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

#include "platform/cell_buffer.h"
#include "platform/platform.h"
#include "platform/sound/tone_player.h"
#include "platform/terminal/byte_sink.h"
#include "platform/colour_setting.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/pc_clock.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/screen_placement.h"
#include "platform/terminal/stoppable_time.h"
#include "platform/terminal/terminfo_entry.h"
#include "platform/terminal/type_ahead.h"

namespace temperix {

// The program's PC on a terminal: the 80x25 screen drawn on the alternate
// screen, centred in the window, keys and mouse reports read in raw mode into
// a type-ahead as small as the PC's, the PC's tick clock, and the speaker,
// whose tones the player given plays between the terminal's output and its
// keys. Files and the printer are objects of their own, bundled with it by
// platform().
// Everything is set up by start() and put back by stop(), and by the signal
// handlers on any other way out.
//
// A window too small for the screen hides it behind a notice: while hidden,
// every key is dropped and the program's clock stands still, so that nothing
// happens that the person cannot see.
//
// At start-up the terminal's database entry (TERM's) gives the strings its
// keys send, with the keypad mode they are sent in (on while the program has
// the terminal), how many colours it has and how it erases; without an entry
// the built-in key table and the terminal's sixteen colours serve.
//
// The terminal is asked at start-up whether it has left and right margins;
// the answer comes among the keys and is taken out of them. Until it comes,
// and where it says no or does not come in time, scrolls are made across the
// whole width.
class TerminalPlatform final : public Screen, public Keyboard, public Clock, public Speaker {
 public:
  // `glyphs` empty: UTF-8 when the locale's character set is, else 7-bit.
  explicit TerminalPlatform(TonePlayer& tones, int in_fd = STDIN_FILENO, int out_fd = STDOUT_FILENO,
                            std::optional<GlyphSet> glyphs = std::nullopt);
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  Platform platform(Files& files, Printer& printer) { return Platform{*this, *this, *this, *this, files, printer}; }

  // Before start(): whose palette draws the screen's colours.
  void use_colours(ColourSetting setting) { colour_setting_ = setting; }
  // Before start(): the cursor shown, and rested on the focus after every
  // drawing, for a screen reader or a braille display. Without it the
  // cursor stays hidden and the focus changes no byte sent.
  void use_cursor(bool on) { cursor_ = on; }
  // False, with error() telling why, when input or output is not a terminal.
  bool start();
  void stop();
  [[nodiscard]] const char* error() const { return error_; }

  // Where the screen sits in the window: a window position minus this is a
  // screen position.
  [[nodiscard]] ScreenPlacement placement() const { return placement_; }
  [[nodiscard]] bool screen_hidden() const { return hidden_; }
  [[nodiscard]] GlyphSet glyphs() const { return renderer_.glyphs(); }
  // Whether scrolls keep within left and right margins.
  [[nodiscard]] bool margins() const { return renderer_.margins(); }
  // How long the terminal may take to answer whether it has margins.
  static constexpr Nanoseconds kMarginAnswerWait = 500'000'000;

  // Screen
  void put(int row, int column, std::uint8_t ch, std::uint8_t attr) override;
  void put_repeated(int row, int column, std::uint8_t ch, std::uint8_t attr, int count) override;
  void put_char(int row, int column, std::uint8_t ch) override;
  [[nodiscard]] Cell read(int row, int column) const override { return cells_.read(row, column); }
  void scroll_up(Rect area, std::uint8_t fill_attr) override;
  void scroll_down(Rect area, std::uint8_t fill_attr) override;
  void blank(Rect area, std::uint8_t fill_attr) override;
  void hide_cursor() override;
  void set_focus(int row, int column) override;
  void reset() override;

  // Keyboard
  [[nodiscard]] bool key_waiting() override;
  Key read_key() override;
  void idle() override;
  void idle_until(std::uint16_t tick) override;

  // Clock
  [[nodiscard]] std::uint16_t ticks() override;
  [[nodiscard]] TimeOfDay time_of_day() override;
  void hold_time_of_day() override;
  void release_time_of_day() override;
  [[nodiscard]] CalendarDate date() override;

  // Speaker. A beep asked for by a key that waited through another beep is
  // not played.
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
  void set_hidden(bool hidden);
  void flush();
  // Reads and decodes what the terminal sent, waiting for it until `until`.
  void take_input(Nanoseconds until);
  // Sleeps until tick `tick`, a key, or whatever next_wake() says.
  void sleep_until_tick(std::uint16_t tick);
  [[nodiscard]] bool read_input(Nanoseconds until);
  void take_decoded_keys();
  // The terminal's answer about margins, if it came in time.
  void take_margin_answer(Nanoseconds at);
  void suspend();
  void sound(Tone tone);
  [[noreturn]] void hang_up();
  // A mouse report's window cell as a screen cell.
  [[nodiscard]] Key on_screen(Key report) const;
  [[nodiscard]] static Nanoseconds now();
  [[nodiscard]] bool blink_visible(Nanoseconds at) const;
  // When a sleep begun at `at` that waits for tick `tick` is to end: at that
  // tick, or sooner when a blink phase or a lone Esc's wait ends first.
  [[nodiscard]] Nanoseconds next_wake(Nanoseconds at, std::uint16_t tick) const;

  int in_fd_;
  int out_fd_;
  std::optional<GlyphSet> chosen_glyphs_;
  ColourSetting colour_setting_ = ColourSetting::Pc;
  bool cursor_ = false;
  int focus_row_ = 0;
  int focus_column_ = 0;
  bool focus_moved_ = false;
  TerminfoString keypad_on_;
  TerminfoString keypad_off_;
  termios saved_{};
  bool started_ = false;
  bool shown_ = false;  // raw mode and the alternate screen are in force
  const char* error_ = "";

  CellBuffer cells_;
  Renderer renderer_;
  TtySink sink_;
  OutputBuffer out_;
  ScreenPlacement placement_;
  bool dirty_ = true;
  bool hidden_ = false;
  bool drawn_blink_visible_ = true;
  enum class MarginAnswer : std::uint8_t { NotAsked, Awaited, Yes, No };
  MarginAnswer margin_answer_ = MarginAnswer::NotAsked;
  Nanoseconds margins_asked_at_ = 0;
  Nanoseconds started_at_ = 0;
  // When the terminal was last found with nothing more to read.
  Nanoseconds quiet_at_ = 0;
  // The tick counter stands still while the screen is hidden; the time of
  // day also while held.
  StoppableTime tick_time_;
  StoppableTime day_time_;

  KeyDecoder decoder_;
  TypeAhead type_ahead_;
  TonePlayer& tones_;
};

}  // namespace temperix
