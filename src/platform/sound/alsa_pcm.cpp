#include "platform/sound/alsa_pcm.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <bit>
#include <cerrno>

#include "platform/library_symbol.h"
#include "platform/sound/monotonic_time.h"
#include "platform/sound/tone_shape.h"

namespace temperix {

namespace {

// Small enough that a tone starts at once, large enough for a busy desktop.
constexpr unsigned kLatencyMicroseconds = 50'000;

// The functions of alsa-lib the PCM uses, found by name once it is loaded.
struct Alsa {
  decltype(&snd_lib_error_set_handler) lib_error_set_handler;
  decltype(&snd_pcm_open) pcm_open;
  decltype(&snd_pcm_set_params) pcm_set_params;
  decltype(&snd_pcm_sw_params_malloc) pcm_sw_params_malloc;
  decltype(&snd_pcm_sw_params_current) pcm_sw_params_current;
  decltype(&snd_pcm_sw_params_set_start_threshold) pcm_sw_params_set_start_threshold;
  decltype(&snd_pcm_sw_params) pcm_sw_params;
  decltype(&snd_pcm_sw_params_free) pcm_sw_params_free;
  decltype(&snd_pcm_close) pcm_close;
  decltype(&snd_pcm_prepare) pcm_prepare;
  decltype(&snd_pcm_writei) pcm_writei;
  decltype(&snd_pcm_wait) pcm_wait;
  decltype(&snd_pcm_recover) pcm_recover;
  decltype(&snd_pcm_delay) pcm_delay;
  decltype(&snd_pcm_drop) pcm_drop;
};
using Entries = std::array<void*, AlsaPcm::kEntryCount>;
static_assert(sizeof(Alsa) == sizeof(Entries));

Alsa alsa(const Entries& entries) { return std::bit_cast<Alsa>(entries); }

// stderr is the terminal the program draws on: alsa-lib must never write there.
void ignore_alsa_message(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                         const char* /*format*/, ...) {}

// By default a stream starts only once its buffer is full, which a click
// never fills; start as soon as anything is queued.
bool start_on_first_write(const Alsa& a, snd_pcm_t* pcm) {
  snd_pcm_sw_params_t* params = nullptr;
  if (a.pcm_sw_params_malloc(&params) < 0) return false;
  const bool ok = a.pcm_sw_params_current(pcm, params) >= 0 &&
                  a.pcm_sw_params_set_start_threshold(pcm, params, 1) >= 0 && a.pcm_sw_params(pcm, params) >= 0;
  a.pcm_sw_params_free(params);
  return ok;
}

int milliseconds_until(std::int64_t when) {
  const std::int64_t left = when - monotonic_ns();
  return left <= 0 ? 0 : static_cast<int>((left + 999'999) / 1'000'000);
}

}  // namespace

// alsa-lib stays loaded: its own plugins may keep threads and handlers in it.
AlsaPcm::~AlsaPcm() { close(); }

bool AlsaPcm::load() {
  if (library_ != nullptr) return true;
  void* const library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  Alsa a{};
  // Silenced before anything else, as alsa-lib reports as it goes.
  if (!find_symbol(library, "snd_lib_error_set_handler", a.lib_error_set_handler)) {
    ::dlclose(library);
    return false;
  }
  a.lib_error_set_handler(ignore_alsa_message);
  const bool found = find_symbol(library, "snd_pcm_open", a.pcm_open) &&
                     find_symbol(library, "snd_pcm_set_params", a.pcm_set_params) &&
                     find_symbol(library, "snd_pcm_sw_params_malloc", a.pcm_sw_params_malloc) &&
                     find_symbol(library, "snd_pcm_sw_params_current", a.pcm_sw_params_current) &&
                     find_symbol(library, "snd_pcm_sw_params_set_start_threshold", a.pcm_sw_params_set_start_threshold) &&
                     find_symbol(library, "snd_pcm_sw_params", a.pcm_sw_params) &&
                     find_symbol(library, "snd_pcm_sw_params_free", a.pcm_sw_params_free) &&
                     find_symbol(library, "snd_pcm_close", a.pcm_close) &&
                     find_symbol(library, "snd_pcm_prepare", a.pcm_prepare) &&
                     find_symbol(library, "snd_pcm_writei", a.pcm_writei) &&
                     find_symbol(library, "snd_pcm_wait", a.pcm_wait) &&
                     find_symbol(library, "snd_pcm_recover", a.pcm_recover) &&
                     find_symbol(library, "snd_pcm_delay", a.pcm_delay) && find_symbol(library, "snd_pcm_drop", a.pcm_drop);
  if (!found) {
    ::dlclose(library);
    return false;
  }
  library_ = library;
  entries_ = std::bit_cast<Entries>(a);
  return true;
}

bool AlsaPcm::open() {
  if (pcm_ != nullptr) return true;
  if (!load()) return false;
  const Alsa a = alsa(entries_);
  snd_pcm_t* pcm = nullptr;
  // Non-blocking, so that a busy or stalled device can never hold the program.
  if (a.pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
  if (a.pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kToneSampleRate, 1,
                       kLatencyMicroseconds) < 0 ||
      !start_on_first_write(a, pcm)) {
    a.pcm_close(pcm);
    return false;
  }
  pcm_ = pcm;
  return true;
}

void AlsaPcm::close() {
  if (pcm_ != nullptr) alsa(entries_).pcm_close(static_cast<snd_pcm_t*>(pcm_));
  pcm_ = nullptr;
}

bool AlsaPcm::play(std::span<const std::int16_t> frames, std::size_t tail_frames, std::int64_t give_up_ns) {
  if (pcm_ == nullptr) return false;
  const Alsa a = alsa(entries_);
  auto* pcm = static_cast<snd_pcm_t*>(pcm_);
  if (a.pcm_prepare(pcm) < 0) return false;

  std::size_t written = 0;
  while (written < frames.size()) {
    const int wait_ms = milliseconds_until(give_up_ns);
    if (wait_ms == 0) break;
    const snd_pcm_sframes_t done =
        a.pcm_writei(pcm, frames.data() + written, static_cast<snd_pcm_uframes_t>(frames.size() - written));
    if (done >= 0) {
      written += static_cast<std::size_t>(done);
      continue;
    }
    int err = static_cast<int>(done);
    if (err == -EAGAIN) {
      err = a.pcm_wait(pcm, wait_ms);
      if (err >= 0) continue;
    }
    if (a.pcm_recover(pcm, err, 1) < 0) break;
  }

  // The stream ends in silence, so stopping it once the tone itself has been
  // heard cuts nothing audible, and no drain can hang on a stalled device.
  snd_pcm_sframes_t queued = 0;
  if (written == frames.size() && a.pcm_delay(pcm, &queued) == 0 &&
      queued > static_cast<snd_pcm_sframes_t>(tail_frames)) {
    const std::int64_t left_ns =
        (queued - static_cast<snd_pcm_sframes_t>(tail_frames)) * 1'000'000'000LL / kToneSampleRate;
    sleep_until_ns(std::min(monotonic_ns() + left_ns, give_up_ns));
  }
  a.pcm_drop(pcm);
  return written == frames.size();
}

}  // namespace temperix
