#pragma once
#include <cstdint>
#include <optional>

#include "console/hit_map.h"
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
  KeyWait(Platform platform, Legend& legend, const HitMap& places)
      : platform_(platform), legend_(legend), places_(places) {}

  // Ctrl+C goes to the interruption, once one is connected, and never to
  // the screen that waits.
  void connect_interruption(Interruption& interruption) { interruption_ = &interruption; }
  // A mouse report is taken as the key of the place it lands on; one that
  // lands on none is dropped without a sound, and the wait goes on.
  Key wait_key();
  // The key waiting, for loops that poll between steps of their own
  // (printing); an empty key after Ctrl+C and its interruption, or for a
  // mouse report that lands on no place.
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
  // A key as read from the keyboard, a mouse report made the key of its
  // place; nothing for a report that lands on none.
  [[nodiscard]] std::optional<Key> key_of(Key read) const;
  void draw_next_frame();

  Platform platform_;
  Legend& legend_;
  const HitMap& places_;
  Interruption* interruption_ = nullptr;
  IndicatorStyle style_ = kStandardIndicator;
  std::uint8_t frame_counter_ = 0;  // shared by every style, never reset
};

}  // namespace temperix
