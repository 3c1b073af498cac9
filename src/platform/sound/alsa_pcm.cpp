#include "platform/sound/alsa_pcm.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>

#include "platform/sound/monotonic_time.h"
#include "platform/sound/tone_shape.h"

namespace temperix {

namespace {

// Small enough that a tone starts at once, large enough for a busy desktop.
constexpr unsigned kLatencyMicroseconds = 50'000;

// stderr is the terminal the program draws on: alsa-lib must never write there.
void ignore_alsa_message(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                         const char* /*format*/, ...) {}

// By default a stream starts only once its buffer is full, which a click
// never fills; start as soon as anything is queued.
bool start_on_first_write(snd_pcm_t* pcm) {
  snd_pcm_sw_params_t* params = nullptr;
  if (snd_pcm_sw_params_malloc(&params) < 0) return false;
  const bool ok = snd_pcm_sw_params_current(pcm, params) >= 0 &&
                  snd_pcm_sw_params_set_start_threshold(pcm, params, 1) >= 0 && snd_pcm_sw_params(pcm, params) >= 0;
  snd_pcm_sw_params_free(params);
  return ok;
}

int milliseconds_until(std::int64_t when) {
  const std::int64_t left = when - monotonic_ns();
  return left <= 0 ? 0 : static_cast<int>((left + 999'999) / 1'000'000);
}

}  // namespace

void* open_tone_pcm() {
  snd_lib_error_set_handler(ignore_alsa_message);
  snd_pcm_t* pcm = nullptr;
  // Non-blocking, so that a busy or stalled device can never hold the program.
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kToneSampleRate, 1,
                         kLatencyMicroseconds) < 0 ||
      !start_on_first_write(pcm)) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

void close_tone_pcm(void* pcm) {
  if (pcm != nullptr) snd_pcm_close(static_cast<snd_pcm_t*>(pcm));
}

bool play_on_pcm(void* handle, std::span<const std::int16_t> frames, std::size_t tail_frames, std::int64_t give_up_ns) {
  auto* pcm = static_cast<snd_pcm_t*>(handle);
  if (snd_pcm_prepare(pcm) < 0) return false;

  std::size_t written = 0;
  while (written < frames.size()) {
    const int wait_ms = milliseconds_until(give_up_ns);
    if (wait_ms == 0) break;
    const snd_pcm_sframes_t done =
        snd_pcm_writei(pcm, frames.data() + written, static_cast<snd_pcm_uframes_t>(frames.size() - written));
    if (done >= 0) {
      written += static_cast<std::size_t>(done);
      continue;
    }
    int err = static_cast<int>(done);
    if (err == -EAGAIN) {
      err = snd_pcm_wait(pcm, wait_ms);
      if (err >= 0) continue;
    }
    if (snd_pcm_recover(pcm, err, 1) < 0) break;
  }

  // The stream ends in silence, so stopping it once the tone itself has been
  // heard cuts nothing audible, and no drain can hang on a stalled device.
  snd_pcm_sframes_t queued = 0;
  if (written == frames.size() && snd_pcm_delay(pcm, &queued) == 0 &&
      queued > static_cast<snd_pcm_sframes_t>(tail_frames)) {
    const std::int64_t left_ns =
        (queued - static_cast<snd_pcm_sframes_t>(tail_frames)) * 1'000'000'000LL / kToneSampleRate;
    sleep_until_ns(std::min(monotonic_ns() + left_ns, give_up_ns));
  }
  snd_pcm_drop(pcm);
  return written == frames.size();
}

}  // namespace temperix
