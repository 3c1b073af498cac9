#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/scripted/scripted_platform.h"
#include "support/screen_dump.h"

namespace temperix {
namespace {

struct KeyWaitTest : ::testing::Test {
  ScriptedPlatform p;
  Console console{p.platform()};

  // The bullet's cell in the standard indicator, or -1.
  int bullet() const {
    for (int i = 0; i < 6; ++i)
      if (p.read(21, 71 + i).ch == 0x07) return i;
    return -1;
  }
};

TEST_F(KeyWaitTest, KeyWithinFirstPeriodDrawsNoFrame) {
  p.ticks(2).key('a');
  EXPECT_EQ(console.keys.wait_key(), (Key{'a', 0x1E}));
  EXPECT_EQ(bullet(), -1);
  EXPECT_EQ(console.keys.frame_counter(), 0);
}

TEST_F(KeyWaitTest, ThirtyQuietTicksShowEveryFrameOnce) {
  std::vector<int> seen;
  for (int frame = 0; frame < 10; ++frame) {
    p.ticks(3).key('x');
    console.keys.wait_key();
    seen.push_back(bullet());
    EXPECT_EQ(p.attr(21, 71), 0x0F);
  }
  // Counter starts at 0, so the first frame drawn is frame 1.
  EXPECT_EQ(seen, (std::vector<int>{4, 3, 2, 1, 0, 1, 2, 3, 4, 5}));
}

TEST_F(KeyWaitTest, FramesFollowThePeriodAndKeysRestartIt) {
  p.ticks(8).key('x');
  console.keys.wait_key();
  EXPECT_EQ(console.keys.frame_counter(), 2) << "frames at ticks 3 and 6, not 8";
  p.ticks(2).key('y').ticks(2).key('z');
  console.keys.wait_key();
  console.keys.wait_key();
  EXPECT_EQ(console.keys.frame_counter(), 2) << "each key restarts the period";
}

// The wait sleeps once a frame, each time until the tick the next frame is
// due, whatever the style's period; a key ends the sleep it comes in.
TEST_F(KeyWaitTest, SleepsUntilEachFrameIsDue) {
  const struct {
    IndicatorStyle style;
    int quiet_ticks;
  } cases[] = {{kStandardIndicator, 9}, {input_marker_indicator(29), 7}};
  for (const auto& k : cases) {
    ScriptedPlatform platform;
    Console waiting{platform.platform()};
    waiting.keys.set_style(k.style);
    const std::uint16_t start = platform.ticks();
    platform.ticks(k.quiet_ticks).key('x');
    waiting.keys.wait_key();
    std::vector<int> due;
    for (std::uint16_t tick : platform.sleep_targets()) due.push_back(tick - start);
    std::vector<int> expected;
    for (int tick = k.style.period; tick - k.style.period <= k.quiet_ticks; tick += k.style.period)
      expected.push_back(tick);
    EXPECT_EQ(due, expected) << "period " << int{k.style.period};
    EXPECT_EQ(platform.tick_sleeps(), 0) << "no sleep of a single tick";
    EXPECT_EQ(platform.ticks() - start, k.quiet_ticks);
  }
}

TEST_F(KeyWaitTest, CounterCarriesAcrossStyles) {
  console.keys.set_style(help_arrow_indicator(19));
  p.ticks(3 * 3).key('x');
  console.keys.wait_key();
  EXPECT_EQ(console.keys.frame_counter(), 3);
  EXPECT_EQ(p.read(19, 72).ch, 0x1E);
  console.keys.set_standard_style();
  p.ticks(3).key('x');
  console.keys.wait_key();
  EXPECT_EQ(console.keys.frame_counter(), 4);
  EXPECT_EQ(bullet(), 1);
}

TEST_F(KeyWaitTest, TickCounterWrapDoesNotStallTheIndicator) {
  // Roughly an hour of virtual time brings the 16-bit counter past its wrap.
  p.ticks(65536 - p.ticks() - 1);
  p.key('x');
  console.keys.wait_key();
  const auto before = console.keys.frame_counter();
  p.ticks(3).key('x');
  console.keys.wait_key();
  EXPECT_EQ(console.keys.frame_counter(), (before + 1) % 10);
}

TEST_F(KeyWaitTest, ToneCues) {
  console.keys.beep();
  console.keys.click();
  console.legend.show_context(legend::MainMenu);
  console.keys.wrong_key();
  EXPECT_EQ(p.tones(), (std::vector<Tone>{kBeepTone, kClickTone, kBeepTone}));
  EXPECT_TRUE(console.legend.flashing());
}

// A click is no key unless it lands on a place: off one it is dropped with
// no sound, leaves a flashing legend flashing and does not restart the
// indicator's period; on one it comes back as the place's key.
TEST_F(KeyWaitTest, AClickCountsOnlyOnAPlace) {
  console.legend.show_context(legend::MainMenu);
  console.keys.wrong_key();
  const auto tones_before = p.tones().size();
  p.ticks(2).click(3, 5).ticks(1).key('x');
  EXPECT_EQ(console.keys.wait_key(), (Key{'x', 0x2D}));
  EXPECT_EQ(p.tones().size(), tones_before);
  EXPECT_TRUE(console.legend.flashing());
  EXPECT_EQ(console.keys.frame_counter(), 1) << "three quiet ticks drew a frame, the click did not count";

  console.places.add({3, 2, 3, 10}, Key{'B', scan::B});
  p.click(3, 5);
  EXPECT_EQ(console.keys.wait_key(), (Key{'B', scan::B}));
}

struct LetterCase {
  Key key;
  std::uint8_t letter;
};

TEST_F(KeyWaitTest, MenuLettersFoldAndRefuse) {
  const LetterCase cases[] = {
      {{'b', 0x30}, 'B'}, {{'A', 0x1E}, 'A'}, {{'c', 0x2E}, 'C'},  {{'@', 0x03}, 0},
      {{'5', 0x06}, 0},   {{'\r', 0x1C}, 0},  {{0, 0x48}, 0},      {{'{', 0x1A}, 0},
      {{'d', 0x20}, 0},   {{'D', 0x20}, 0},   {{' ', 0x39}, 0},
  };
  for (const auto& c : cases) {
    const auto tones_before = p.tones().size();
    EXPECT_EQ(console.menu_letter(c.key, 'C'), c.letter) << int{c.key.code};
    EXPECT_EQ(p.tones().size() - tones_before, c.letter == 0 ? 1u : 0u) << int{c.key.code};
  }
}

TEST_F(KeyWaitTest, MenuKeyServesHelpAndRestoresFlashingLegend) {
  struct CountingHelp : HelpOpener {
    int opened = 0;
    std::uint16_t topic = 0;
    Console* console = nullptr;
    void open_help() override {
      ++opened;
      topic = console->help_topic;
    }
  } help;
  help.console = &console;
  console.connect_help(help);
  console.legend.show_context(legend::MainMenu);
  console.keys.wrong_key();
  p.key(Key{0, scan::ShiftF1}).key(Key{0, scan::F1}).key(Key{0x1B, scan::Esc});
  EXPECT_EQ(console.menu_key(14).scan, scan::Esc);
  EXPECT_EQ(help.opened, 2);
  EXPECT_EQ(help.topic, 14);
  EXPECT_FALSE(console.legend.flashing());
  EXPECT_EQ(p.attr(9, 69), 0x07);
}

}  // namespace
}  // namespace temperix
