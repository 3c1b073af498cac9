#pragma once
#include <cstdint>

#include "console/indicator_style.h"
#include "console/legend.h"
#include "platform/platform.h"

namespace temperix {

// The poll loop every screen waits in, with its idle indicator, and the two
// sound cues.
class KeyWait {
 public:
  KeyWait(Platform platform, Legend& legend) : platform_(platform), legend_(legend) {}

  Key wait_key();
  void set_style(const IndicatorStyle& style) { style_ = style; }
  void set_standard_style() { style_ = kStandardIndicator; }
  [[nodiscard]] const IndicatorStyle& style() const { return style_; }
  [[nodiscard]] std::uint8_t frame_counter() const { return frame_counter_; }

  void wrong_key();
  void beep() { platform_.speaker.play(kBeepTone); }
  void click() { platform_.speaker.play(kClickTone); }

 private:
  void draw_next_frame();

  Platform platform_;
  Legend& legend_;
  IndicatorStyle style_ = kStandardIndicator;
  std::uint8_t frame_counter_ = 0;  // shared by every style, never reset
};

}  // namespace temperix
