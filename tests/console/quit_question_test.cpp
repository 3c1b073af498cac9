// Ctrl+C in any wait: the quit question over the screen, N as if nothing had
// happened, Y (or a second Ctrl+C) the end of the program.
#include <gtest/gtest.h>

#include "console/console.h"
#include "data/help_topics.h"
#include "model/fixed_messages.h"
#include "platform/scripted/scripted_platform.h"

namespace temperix {
namespace {

constexpr Key kCtrlC{0x03, 0x2E};

struct Ended {};

struct QuitQuestionTest : ::testing::Test {
  ScriptedPlatform p;
  Console console{p.platform()};
  struct CountingEnd : ProgramEnd {
    int ended = 0;
    void end_program() override {
      ++ended;
      throw Ended{};
    }
  } end;

  QuitQuestionTest() { console.connect_end(end); }

  // A screen of distinct cells, reverse and blinking ones among them.
  void paint() {
    for (int r = 0; r < kScreenRows; ++r)
      for (int c = 0; c < kScreenColumns; ++c)
        p.put(r, c, static_cast<std::uint8_t>('!' + (r * 80 + c) % 90),
              std::array<std::uint8_t, 5>{0x07, 0x70, 0x87, 0x0F, 0x00}[static_cast<std::size_t>((r + c) % 5)]);
  }
  ::testing::AssertionResult screen_is(const CellBuffer& before) const {
    for (int r = 0; r < kScreenRows; ++r)
      for (int c = 0; c < kScreenColumns; ++c)
        if (p.read(r, c) != before.at(r, c))
          return ::testing::AssertionFailure() << "cell " << r << "," << c << " differs";
    return ::testing::AssertionSuccess();
  }
};

// N puts back every cell, the wait's own indicator and frame, and the
// settings of the box and help that the question used; the wait then
// returns the next key.
TEST_F(QuitQuestionTest, NoPutsEverythingBackAndTheWaitGoesOn) {
  paint();
  console.keys.set_style(input_marker_indicator(31));
  console.help_topic = 11;
  const BoxState box{.any_key_mode = true, .box_answer = 1};
  console.box.restore_state(box);
  CellBuffer before;
  std::uint8_t frame = 0;
  std::string question;
  int keys_read = 0;
  p.before_each_key = [&] {
    if (++keys_read == 1) {
      before = p.cells();
      frame = console.keys.frame_counter();
    } else if (keys_read == 2) {
      question = p.text(7, 8, 53);
    }
  };
  p.ticks(5).key(kCtrlC).ticks(10).key('n').key('x');
  EXPECT_EQ(console.keys.wait_key(), (Key{'x', 0x2D}));

  EXPECT_EQ(question, MessageBox::kQuitQuestion);
  EXPECT_EQ(p.tones(), std::vector<Tone>{kBeepTone});
  EXPECT_TRUE(screen_is(before));
  EXPECT_EQ(console.keys.style().row, 6);
  EXPECT_EQ(console.keys.style().column, 31);
  EXPECT_EQ(console.keys.frame_counter(), frame);
  EXPECT_EQ(console.help_topic, 11);
  EXPECT_EQ(console.box.save_state(), box);
  EXPECT_EQ(end.ended, 0);
}

TEST_F(QuitQuestionTest, YesOrASecondCtrlCEndsTheProgram) {
  for (const Key answer : {Key{'y', scan::Y}, Key{'Y', scan::Y}, kCtrlC}) {
    SCOPED_TRACE(int{answer.code});
    end.ended = 0;
    p.key(kCtrlC).ticks(3).key(answer).key('x');
    EXPECT_THROW(console.keys.wait_key(), Ended);
    EXPECT_EQ(end.ended, 1);
    EXPECT_FALSE(p.time_of_day_held());
    p.read_key();  // the key the program never got to
  }
}

// The question's time is no answering time: the time of day stands still
// while it is open, the beep before it included.
TEST_F(QuitQuestionTest, TheTimeOfDayStandsStillWhileItIsOpen) {
  auto hundredths = [&] {
    const TimeOfDay t = p.time_of_day();
    return ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
  };
  const int start = hundredths();
  bool held_while_open = false;
  int keys_read = 0;
  p.before_each_key = [&] {
    if (++keys_read == 2) held_while_open = p.time_of_day_held();
  };
  p.ticks(18).key(kCtrlC).ticks(182).key('n').ticks(18).key('x');
  console.keys.wait_key();
  EXPECT_TRUE(held_while_open);
  EXPECT_NEAR(hundredths() - start, 36 * 100 / kTicksPerSecond, 10) << "two seconds, not twelve";
}

// Over another box the question keeps that box's own save area whole: when
// both have closed, the screen is as it was before either.
TEST_F(QuitQuestionTest, OverAMessageBoxBothRestoreExactly) {
  paint();
  const CellBuffer before = p.cells();
  p.key(kCtrlC).key('n').key('x');
  console.box.show_notice(message::FileEmpty, help_topic::FileEmpty);
  EXPECT_TRUE(p.script_done());
  EXPECT_TRUE(screen_is(before));
  EXPECT_EQ(console.help_topic, 21);
}

// The help window is opened once only: help asked for from the question that
// interrupted it would overwrite what the first window saved.
TEST_F(QuitQuestionTest, HelpIsNotOpenedOverItself) {
  struct WaitingHelp : HelpOpener {
    Console* console = nullptr;
    int opened = 0;
    void open_help() override {
      ++opened;
      console->keys.wait_key();
    }
  } help;
  help.console = &console;
  console.connect_help(help);
  p.key(kCtrlC).key(Key{0, scan::F1}).key('n').key(Key{0x1B, scan::Esc});
  console.open_help();
  EXPECT_EQ(help.opened, 1);
  EXPECT_EQ(p.tones(), (std::vector<Tone>{kBeepTone, kBeepTone}));
  EXPECT_TRUE(p.script_done());

  p.key(Key{0, scan::F1}).key('x').key('n');
  console.box.confirm_quit();
  EXPECT_EQ(help.opened, 2) << "help opens again once closed";
}

// A loop that polls between steps of its own gets no Ctrl+C either.
TEST_F(QuitQuestionTest, PolledKeysAskTheQuestionToo) {
  p.key(kCtrlC).key('n');
  EXPECT_EQ(console.keys.read_waiting_key(), Key{});
  EXPECT_EQ(p.tones(), std::vector<Tone>{kBeepTone});
  EXPECT_TRUE(p.script_done());
}

TEST(QuitQuestionUnconnected, CtrlCIsAKeyLikeAnyOther) {
  ScriptedPlatform p;
  Console console{p.platform()};
  p.key(kCtrlC);
  EXPECT_EQ(console.keys.wait_key(), kCtrlC);
  EXPECT_TRUE(p.tones().empty());
}

}  // namespace
}  // namespace temperix
