#include "platform/sound/console_bell.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "platform/sound/tone_shape.h"

namespace temperix {

namespace {
constexpr std::int64_t kLongestConsoleBellMs = 1999;
}  // namespace

ConsoleBellText::ConsoleBellText(Tone tone) {
  char* const begin = chars_.data();
  char* const end = begin + chars_.size();
  char* at = begin;
  const auto put = [&](std::string_view text) {
    for (const char c : text) *at++ = c;
  };
  // The console takes whole milliseconds, and from 2000 on it would sound
  // until the next bell; the tone itself lasts whole cycles.
  const auto milliseconds = static_cast<unsigned>(
      std::min<std::int64_t>((tone_length_ns(tone) + 500'000) / 1'000'000, kLongestConsoleBellMs));
  put("\x1b[10;");
  at = std::to_chars(at, end, tone.hertz).ptr;
  put("]\x1b[11;");
  at = std::to_chars(at, end, milliseconds).ptr;
  put("]\a\x1b[10]\x1b[11]");
  size_ = static_cast<std::size_t>(at - begin);
}

}  // namespace temperix
