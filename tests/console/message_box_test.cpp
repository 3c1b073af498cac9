#include <gtest/gtest.h>

#include "console/console.h"
#include "data/help_topics.h"
#include "model/fixed_messages.h"
#include "platform/scripted/scripted_platform.h"

namespace temperix {
namespace {

struct MessageBoxTest : ::testing::Test {
  ScriptedPlatform p;
  Console console{p.platform()};

  // A screen of distinct cells, reverse and blinking ones among them.
  void paint() {
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c)
        p.put(r, c, static_cast<std::uint8_t>('!' + (r * 80 + c) % 90),
              static_cast<std::uint8_t>(std::array{0x07, 0x70, 0x87, 0x0F, 0x00}[static_cast<std::size_t>((r + c) % 5)]));
  }
};

TEST_F(MessageBoxTest, QuestionAnswersByKeyInEitherCaseAndRestoresEveryCell) {
  paint();
  const CellBuffer before = p.cells();
  p.key('n');
  EXPECT_FALSE(console.box.confirm_quit());
  EXPECT_EQ(console.box.save_state().box_answer, 1);
  EXPECT_EQ(console.help_topic, 23);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_EQ(p.read(r, c), before.at(r, c)) << r << "," << c;
  p.key('Y');
  EXPECT_TRUE(console.box.confirm_quit());
  EXPECT_EQ(console.box.save_state().box_answer, 0);
}

TEST_F(MessageBoxTest, QuestionShowsBoxAndBeepsAtOtherKeys) {
  p.key(Key{0x1B, scan::Esc}).key('\r').key('q').key('y');
  EXPECT_EQ(console.box.ask(message::EraseAll, help_topic::EraseAll), BoxAnswer::Yes);
  EXPECT_EQ(p.tones(), (std::vector<Tone>{kBeepTone, kBeepTone, kBeepTone}));
}

TEST_F(MessageBoxTest, BoxGeometryWhileOpen) {
  try {
    console.box.show_message("                 12345678901234567                   ");
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(p.read(5, 7).ch, 0xD5);
  EXPECT_EQ(p.read(5, 61).ch, 0xB8);
  EXPECT_EQ(p.read(9, 7).ch, 0xD4);
  EXPECT_EQ(p.read(9, 61).ch, 0xBE);
  EXPECT_EQ(p.read(7, 61).ch, 0xB3);
  EXPECT_EQ(p.text(7, 8, 53), "                 12345678901234567                   ");
  EXPECT_EQ(p.attr(7, 30), 0x0F);
  EXPECT_EQ(p.attr(6, 30), 0x0F);
}

TEST_F(MessageBoxTest, PressAnyKeyClosesOnAnyKeyButHelp) {
  struct CountingHelp : HelpOpener {
    int opened = 0;
    void open_help() override { ++opened; }
  } help;
  console.connect_help(help);
  for (Key k : {Key{'y', scan::Y}, Key{'n', scan::N}, Key{0x1B, scan::Esc}, Key{'\r', scan::Enter}}) {
    p.key(k);
    console.box.show_notice(message::FileEmpty, help_topic::FileEmpty);
    EXPECT_TRUE(p.script_done());
    EXPECT_FALSE(console.box.save_state().any_key_mode);
  }
  p.key(Key{0, scan::F1}).key('x');
  console.box.show_notice(message::GraphUnavailable, help_topic::GraphUnavailable);
  EXPECT_EQ(help.opened, 1);
  EXPECT_EQ(console.help_topic, 22);
  EXPECT_TRUE(p.tones().empty()) << "the callers beep, not the notice";
}

TEST_F(MessageBoxTest, TwoLineNoticeCentresEachLineAndRestoresEveryCell) {
  paint();
  const CellBuffer before = p.cells();
  std::vector<std::string> rows;
  p.before_each_key = [&] {
    for (int r = 5; r <= 9; ++r) rows.push_back(p.text(r, 8, 53));
  };
  p.key('y');
  const std::string long_line(60, 'x');
  console.box.show_notice_lines("Printed 6 sheets to", long_line, 18);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1], std::string(17, ' ') + "Printed 6 sheets to" + std::string(17, ' '));
  EXPECT_EQ(rows[2], std::string(53, 'x')) << "a line too long for the box is cut";
  EXPECT_EQ(rows[3], std::string(20, ' ') + "Press any key" + std::string(20, ' '));
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_EQ(p.read(r, c), before.at(r, c)) << r << "," << c;
  EXPECT_FALSE(console.box.save_state().any_key_mode);
  EXPECT_EQ(console.help_topic, 18);
  EXPECT_TRUE(p.tones().empty());
}

}  // namespace
}  // namespace temperix
