#pragma once
// ALSA's default PCM as the tone player uses it: mono S16 at kToneSampleRate.
// The handle is a snd_pcm_t* kept opaque so that only alsa_pcm.cpp needs ALSA.
#include <cstddef>
#include <cstdint>
#include <span>

namespace temperix {

// nullptr when no PCM can be opened and set up.
void* open_tone_pcm();
void close_tone_pcm(void* pcm);

// Plays frames, whose last tail_frames are silence, and returns once the
// sound before the tail has been heard, or at give_up_ns (monotonic) at the
// latest. False when the PCM failed or stalled before taking all the frames.
bool play_on_pcm(void* pcm, std::span<const std::int16_t> frames, std::size_t tail_frames, std::int64_t give_up_ns);

}  // namespace temperix
