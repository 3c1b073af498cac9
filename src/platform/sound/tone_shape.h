#pragma once
// The geometry of a tone: whole cycles of a square wave, so that a tone ends
// where a cycle ends and its length follows from its pitch.
#include <cstddef>
#include <cstdint>

#include "platform/speaker.h"

namespace temperix {

inline constexpr unsigned kToneSampleRate = 48000;

// The whole number of cycles nearest to what the tone asks for; a tone with
// any length at all gets at least one. A 0 Hz tone is a pause.
constexpr std::uint32_t tone_cycles(Tone tone) {
  if (tone.hertz == 0 || tone.milliseconds == 0) return 0;
  const std::uint32_t cycles = (std::uint32_t{tone.hertz} * tone.milliseconds + 500) / 1000;
  return cycles == 0 ? 1 : cycles;
}

constexpr std::int64_t tone_length_ns(Tone tone) {
  if (tone.hertz == 0) return std::int64_t{tone.milliseconds} * 1'000'000;
  return (std::int64_t{tone_cycles(tone)} * 1'000'000'000 + tone.hertz / 2) / tone.hertz;
}

constexpr std::size_t tone_frames(Tone tone, unsigned sample_rate) {
  if (tone.hertz == 0) return std::size_t{tone.milliseconds} * sample_rate / 1000;
  return (std::size_t{tone_cycles(tone)} * sample_rate + tone.hertz / 2) / tone.hertz;
}

// The beep is the longest tone the program plays.
inline constexpr std::size_t kToneBufferFrames = tone_frames(kBeepTone, kToneSampleRate);

}  // namespace temperix
