#include <algorithm>

#include "platform/sound/tone_player.h"
#include "platform/sound/tone_shape.h"

namespace temperix {

namespace {
// A quarter of full scale: audible without being harsh through headphones.
constexpr std::int16_t kAmplitude = 8192;
}  // namespace

std::size_t render_tone(Tone tone, unsigned sample_rate, std::span<std::int16_t> out) {
  if (sample_rate == 0) return 0;
  const std::size_t frames = std::min(tone_frames(tone, sample_rate), out.size());
  for (std::size_t i = 0; i < frames; ++i) {
    if (tone.hertz == 0) {
      out[i] = 0;
      continue;
    }
    // Which half-period the middle of frame i falls in; sampling the middle
    // keeps both halves of every cycle the same length on average.
    const std::uint64_t half = ((2 * std::uint64_t{i} + 1) * tone.hertz) / sample_rate;
    out[i] = half % 2 == 0 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
  }
  return frames;
}

}  // namespace temperix
