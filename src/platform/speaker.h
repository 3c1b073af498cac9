#pragma once
#include <cstdint>

namespace temperix {

struct Tone {
  std::uint16_t hertz = 0;
  std::uint16_t milliseconds = 0;
  friend constexpr bool operator==(Tone, Tone) = default;
};

inline constexpr Tone kBeepTone{280, 180};
inline constexpr Tone kClickTone{175, 11};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Returns once the tone's length has passed.
  virtual void play(Tone tone) = 0;
};

}  // namespace temperix
