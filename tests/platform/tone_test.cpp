#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sound/console_bell.h"
#include "platform/sound/tone_player.h"
#include "platform/sound/tone_route.h"
#include "platform/sound/tone_shape.h"

namespace temperix {
namespace {

struct Crossings {
  std::size_t count = 0;
  std::size_t first = 0;  // index of the first frame past a crossing
  std::size_t last = 0;
};

Crossings zero_crossings(std::span<const std::int16_t> samples) {
  Crossings c;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if ((samples[i - 1] < 0) == (samples[i] < 0)) continue;
    if (c.count++ == 0) c.first = i;
    c.last = i;
  }
  return c;
}

struct ToneCase {
  const char* name;
  Tone tone;
  unsigned sample_rate;
  std::size_t cycles;
  double seconds;  // whole cycles at the tone's pitch
};

TEST(RenderTone, GivesWholeCyclesAtPitchAndLength) {
  const std::array cases{
      ToneCase{"beep 48k", kBeepTone, 48000, 50, 50.0 / 280},
      ToneCase{"click 48k", kClickTone, 48000, 2, 2.0 / 175},
      ToneCase{"beep 44.1k", kBeepTone, 44100, 50, 50.0 / 280},
      ToneCase{"click 8k", kClickTone, 8000, 2, 2.0 / 175},
  };
  for (const ToneCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int16_t> out(c.sample_rate, 0);
    const std::size_t frames = render_tone(c.tone, c.sample_rate, out);
    const std::span<const std::int16_t> tone(out.data(), frames);

    EXPECT_NEAR(static_cast<double>(frames), c.seconds * c.sample_rate, 1.0);  // exact to the frame
    const Crossings crossings = zero_crossings(tone);
    EXPECT_EQ(crossings.count, 2 * c.cycles - 1);  // starts high, ends low
    EXPECT_GT(tone.front(), 0);
    EXPECT_LT(tone.back(), 0);

    // Pitch from the half-periods between the first and last crossing.
    const double half_periods_s = static_cast<double>(crossings.last - crossings.first) / c.sample_rate;
    const double pitch = static_cast<double>(crossings.count - 1) / (2 * half_periods_s);
    EXPECT_NEAR(pitch, c.tone.hertz, 0.02 * c.tone.hertz);
    const double length = static_cast<double>(frames) / c.sample_rate;
    EXPECT_NEAR(length, c.seconds, 0.02 * c.seconds);
  }
}

TEST(RenderTone, HalvesOfEachCycleAreEven) {
  std::array<std::int16_t, kToneBufferFrames> out{};
  const std::size_t frames = render_tone(kBeepTone, kToneSampleRate, out);
  std::size_t run = 1;
  std::size_t shortest = frames;
  std::size_t longest = 0;
  for (std::size_t i = 1; i <= frames; ++i) {
    if (i == frames || (out[i - 1] < 0) != (out[i] < 0)) {
      shortest = std::min(shortest, run);
      longest = std::max(longest, run);
      run = 1;
    } else {
      ++run;
    }
  }
  EXPECT_LE(longest - shortest, 1U);  // 85.7 frames per half-period at 48 kHz
}

TEST(RenderTone, StopsAtTheBufferAndKeepsPausesSilent) {
  std::array<std::int16_t, 100> small{};
  EXPECT_EQ(render_tone(kBeepTone, kToneSampleRate, small), small.size());
  EXPECT_EQ(render_tone(kBeepTone, 0, small), 0U);

  std::array<std::int16_t, 480> pause{};
  pause.fill(1);
  EXPECT_EQ(render_tone(Tone{0, 10}, kToneSampleRate, pause), 480U);
  for (const std::int16_t sample : pause) ASSERT_EQ(sample, 0);
}

TEST(ToneBuffer, HoldsTheBeepAndTheClick) {
  EXPECT_EQ(tone_frames(kBeepTone, kToneSampleRate), kToneBufferFrames);
  EXPECT_LT(tone_frames(kClickTone, kToneSampleRate), kToneBufferFrames);
}

TEST(TonePlayer, HoldsTheProgramForTheToneEvenWhenSilent) {
  TonePlayer player;  // never started: nothing to sound on
  EXPECT_EQ(player.route(), ToneRoute::Silent);
  const auto start = std::chrono::steady_clock::now();
  player.play(kClickTone);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::nanoseconds(tone_length_ns(kClickTone)));
}

struct RouteCase {
  const char* name;
  std::vector<const char*> environment;
  bool console_keyboard;
  ToneRoute route;
};

TEST(ChooseToneRoute, FollowsTheSession) {
  const std::vector<RouteCase> cases{
      {"desktop terminal", {"TERM=xterm-256color", "HOME=/home/u"}, false, ToneRoute::SoundCard},
      {"no environment at all", {}, false, ToneRoute::SoundCard},
      {"console by keyboard query", {"TERM=xterm"}, true, ToneRoute::LinuxConsole},
      {"console by TERM", {"TERM=linux"}, false, ToneRoute::LinuxConsole},
      {"console TERM variant", {"TERM=linux-16color"}, false, ToneRoute::LinuxConsole},
      {"TERM merely starting linux", {"TERM=linuxish"}, false, ToneRoute::SoundCard},
      {"ssh connection", {"TERM=xterm", "SSH_CONNECTION=10.0.0.2 5000 10.0.0.1 22"}, false, ToneRoute::TerminalBell},
      {"ssh client", {"SSH_CLIENT=10.0.0.2 5000 22"}, false, ToneRoute::TerminalBell},
      {"ssh tty", {"SSH_TTY=/dev/pts/3"}, false, ToneRoute::TerminalBell},
      {"ssh beats console", {"TERM=linux", "SSH_TTY=/dev/pts/3"}, true, ToneRoute::TerminalBell},
      {"empty ssh variable", {"SSH_TTY=", "TERM=xterm"}, false, ToneRoute::SoundCard},
      {"name that only starts alike", {"SSH_TTYX=/dev/pts/3", "XSSH_CLIENT=1"}, false, ToneRoute::SoundCard},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> envp = c.environment;
    envp.push_back(nullptr);
    EXPECT_EQ(choose_tone_route(envp.data(), c.console_keyboard), c.route);
  }
  EXPECT_EQ(choose_tone_route(nullptr, false), ToneRoute::SoundCard);
}

TEST(ConsoleBellText, SetsRingsAndResets) {
  EXPECT_EQ(ConsoleBellText(kBeepTone).view(), "\x1b[10;280]\x1b[11;179]\a\x1b[10]\x1b[11]");
  EXPECT_EQ(ConsoleBellText(kClickTone).view(), "\x1b[10;175]\x1b[11;11]\a\x1b[10]\x1b[11]");
  // From 2000 ms on the console would never stop the bell.
  EXPECT_EQ(ConsoleBellText(Tone{65535, 65535}).view(), "\x1b[10;65535]\x1b[11;1999]\a\x1b[10]\x1b[11]");
}

}  // namespace
}  // namespace temperix
