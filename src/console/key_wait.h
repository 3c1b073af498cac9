#pragma once
#include <cstdint>

#include "console/indicator_style.h"
#include "console/legend.h"
#include "platform/platform.h"

namespace temperix {

// What Ctrl+C brings in every wait; the wait goes on once it returns.
class Interruption {
 public:
  virtual ~Interruption() = default;
  virtual void interrupted() = 0;
};

[[nodiscard]] constexpr bool is_interrupt_key(Key key) { return key.code == 0x03; }

// The poll loop every screen waits in, with its idle indicator, and the two
// sound cues.
class KeyWait {
 public:
  KeyWait(Platform platform, Legend& legend) : platform_(platform), legend_(legend) {}

  // Ctrl+C goes to the interruption, once one is connected, and never to
  // the screen that waits.
  void connect_interruption(Interruption& interruption) { interruption_ = &interruption; }
  Key wait_key();
  // The key waiting, for loops that poll between steps of their own
  // (printing); after Ctrl+C and its interruption, an empty key.
  Key read_waiting_key();

  void set_style(const IndicatorStyle& style) { style_ = style; }
  void set_standard_style() { style_ = kStandardIndicator; }
  [[nodiscard]] const IndicatorStyle& style() const { return style_; }
  [[nodiscard]] std::uint8_t frame_counter() const { return frame_counter_; }
  // After an interruption the indicator goes on from where it was.
  void restore_indicator(const IndicatorStyle& style, std::uint8_t frame_counter) {
    style_ = style;
    frame_counter_ = frame_counter;
  }

  void wrong_key();
  void beep() { platform_.speaker.play(kBeepTone); }
  void click() { platform_.speaker.play(kClickTone); }

 private:
  Key poll_key();
  void draw_next_frame();

  Platform platform_;
  Legend& legend_;
  Interruption* interruption_ = nullptr;
  IndicatorStyle style_ = kStandardIndicator;
  std::uint8_t frame_counter_ = 0;  // shared by every style, never reset
};

}  // namespace temperix
