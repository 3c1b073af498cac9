#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/sound/alsa_pcm.h"
#include "platform/speaker.h"

namespace temperix {

// Where tones go on this machine; chosen once at start-up. The sound card is
// opened at its first tone, and left for the bell if it will not open.
enum class ToneRoute { SoundCard, LinuxConsole, TerminalBell, Silent };

// Plays the program's tones on the best route the session has. Every play
// returns only after the tone's length, whatever the route.
class TonePlayer {
 public:
  TonePlayer();
  ~TonePlayer();
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

  // tty_fd is the terminal's output, used for console escapes and the bell.
  void start(int tty_fd);
  void stop();
  void play(Tone tone);
  [[nodiscard]] ToneRoute route() const { return route_; }

 private:
  ToneRoute route_ = ToneRoute::Silent;
  int tty_fd_ = -1;
  AlsaPcm pcm_;
};

// Square-wave samples of a tone, mono signed 16-bit; returns how many were
// written (at most out.size()).
std::size_t render_tone(Tone tone, unsigned sample_rate, std::span<std::int16_t> out);

}  // namespace temperix
