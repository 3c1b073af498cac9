#pragma once
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/speaker.h"

namespace temperix {

// The Linux console's bell set to the tone's pitch and length, rung, and set
// back to its defaults so the user's own bell is left as it was.
class ConsoleBellText {
 public:
  explicit ConsoleBellText(Tone tone);
  [[nodiscard]] std::string_view view() const { return {chars_.data(), size_}; }

 private:
  std::array<char, 48> chars_{};
  std::size_t size_ = 0;
};

}  // namespace temperix
