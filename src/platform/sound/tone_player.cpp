#include "platform/sound/tone_player.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "platform/sound/alsa_pcm.h"
#include "platform/sound/console_bell.h"
#include "platform/sound/monotonic_time.h"
#include "platform/sound/tone_route.h"
#include "platform/sound/tone_shape.h"

namespace temperix {

namespace {

// The terminal bell is a long sound of the terminal's choosing: right for a
// beep, far too much for a click, which stays silent on that route.
constexpr std::int64_t kShortestBellNs = 50'000'000;
// How long past a tone's end the sound card may hold the program: room for a
// sound server waking a suspended device, not for a stalled one.
constexpr std::int64_t kSoundCardMarginNs = 300'000'000;
// Silence queued after each tone, so stopping the stream cuts nothing heard.
constexpr std::size_t kTailFrames = kToneSampleRate / 50;

bool answers_console_keyboard_query(int fd) {
  char type = 0;
  return fd >= 0 && ioctl(fd, KDGKBTYPE, &type) == 0;
}

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

TonePlayer::TonePlayer() = default;

TonePlayer::~TonePlayer() { stop(); }

void TonePlayer::start(int tty_fd) {
  stop();
  tty_fd_ = tty_fd;
  route_ = choose_tone_route(environ, answers_console_keyboard_query(tty_fd));
}

void TonePlayer::stop() {
  pcm_.close();
  tty_fd_ = -1;
  route_ = ToneRoute::Silent;
}

void TonePlayer::play(Tone tone) {
  // Opened here rather than at start, so that a session that never sounds
  // the card never loads alsa-lib.
  if (route_ == ToneRoute::SoundCard && !pcm_.open()) route_ = ToneRoute::TerminalBell;
  const std::int64_t end = monotonic_ns() + tone_length_ns(tone);
  switch (route_) {
    case ToneRoute::SoundCard: {
      std::array<std::int16_t, kToneBufferFrames + kTailFrames> frames{};
      const std::size_t sounding = render_tone(tone, kToneSampleRate, std::span(frames).first(kToneBufferFrames));
      if (!pcm_.play(std::span(frames).first(sounding + kTailFrames), kTailFrames, end + kSoundCardMarginNs)) {
        // A card that failed once would hold every later tone as long.
        pcm_.close();
        route_ = ToneRoute::TerminalBell;
      }
      break;
    }
    case ToneRoute::LinuxConsole:
      if (tone.hertz != 0) write_all(tty_fd_, ConsoleBellText(tone).view());
      break;
    case ToneRoute::TerminalBell:
      if (tone.hertz != 0 && tone_length_ns(tone) >= kShortestBellNs) write_all(tty_fd_, "\a");
      break;
    case ToneRoute::Silent:
      break;
  }
  // Whatever the route did, the program goes on only once the tone is over.
  sleep_until_ns(end);
}

}  // namespace temperix
