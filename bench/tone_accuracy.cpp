// Pitch and length of the beep and the click as rendered for the sound card,
// and how long play() holds the program, against their targets (goal: 2%).
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>

#include "platform/sound/tone_player.h"
#include "platform/sound/tone_shape.h"

namespace {

using temperix::Tone;

struct Measured {
  double pitch_hz;
  double length_ms;
};

// Pitch from the zero crossings: the half-periods between the first and the
// last crossing, so the tone's two ends do not count.
Measured measure(std::span<const std::int16_t> samples, unsigned rate) {
  std::size_t first = 0;
  std::size_t last = 0;
  std::size_t crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if ((samples[i - 1] < 0) == (samples[i] < 0)) continue;
    if (crossings == 0) first = i;
    last = i;
    ++crossings;
  }
  const double span_s = static_cast<double>(last - first) / rate;
  const double pitch = crossings < 2 ? 0.0 : static_cast<double>(crossings - 1) / (2.0 * span_s);
  return {pitch, 1000.0 * static_cast<double>(samples.size()) / rate};
}

double percent_off(double value, double target) { return 100.0 * (value - target) / target; }

double play_ms(Tone tone) {
  temperix::TonePlayer player;  // not started: the silent route, timing only
  constexpr int kPlays = 5;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPlays; ++i) player.play(tone);
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / kPlays;
}

}  // namespace

int main() {
  struct Named {
    const char* name;
    Tone tone;
  };
  std::printf("%-6s %9s %9s %6s | %9s %9s %6s | %9s %6s | %9s %6s\n", "tone", "pitch Hz", "target", "off%", "length ms",
              "target", "off%", "asked ms", "off%", "play ms", "off%");
  for (const Named& n : {Named{"beep", temperix::kBeepTone}, Named{"click", temperix::kClickTone}}) {
    std::array<std::int16_t, temperix::kToneBufferFrames> samples{};
    const std::size_t frames = temperix::render_tone(n.tone, temperix::kToneSampleRate, samples);
    const Measured m = measure(std::span(samples).first(frames), temperix::kToneSampleRate);
    const double whole_cycles_ms = 1000.0 * temperix::tone_cycles(n.tone) / n.tone.hertz;
    const double played = play_ms(n.tone);
    std::printf("%-6s %9.2f %9u %+6.2f | %9.3f %9.3f %+6.2f | %9u %+6.2f | %9.3f %+6.2f\n", n.name, m.pitch_hz,
                n.tone.hertz, percent_off(m.pitch_hz, n.tone.hertz), m.length_ms, whole_cycles_ms,
                percent_off(m.length_ms, whole_cycles_ms), n.tone.milliseconds,
                percent_off(m.length_ms, n.tone.milliseconds), played, percent_off(played, whole_cycles_ms));
  }
  std::printf("length target: whole cycles at the pitch (beep 50, click 2); 'asked' is the nominal length\n");
  return 0;
}
