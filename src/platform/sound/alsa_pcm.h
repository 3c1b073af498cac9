#pragma once
// ALSA's default PCM as the tone player uses it: mono S16 at kToneSampleRate.
// alsa-lib is loaded at the first open, so that a session that never sounds
// the card never maps it; only alsa_pcm.cpp needs ALSA's headers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace temperix {

class AlsaPcm {
 public:
  AlsaPcm() = default;
  ~AlsaPcm();
  AlsaPcm(const AlsaPcm&) = delete;
  AlsaPcm& operator=(const AlsaPcm&) = delete;

  // Loads alsa-lib if need be and opens and sets up the PCM; false when
  // there is no alsa-lib or no PCM.
  bool open();
  void close();
  [[nodiscard]] bool is_open() const { return pcm_ != nullptr; }

  // Plays frames, whose last tail_frames are silence, and returns once the
  // sound before the tail has been heard, or at give_up_ns (monotonic) at the
  // latest. False when the PCM failed or stalled before taking all the frames.
  bool play(std::span<const std::int16_t> frames, std::size_t tail_frames, std::int64_t give_up_ns);

  // How many of alsa-lib's functions the PCM calls.
  static constexpr std::size_t kEntryCount = 15;

 private:
  bool load();

  void* library_ = nullptr;                   // dlopen's handle
  std::array<void*, kEntryCount> entries_{};  // laid out by alsa_pcm.cpp
  void* pcm_ = nullptr;                       // snd_pcm_t*
};

}  // namespace temperix
