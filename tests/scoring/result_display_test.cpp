#include <gtest/gtest.h>

#include <string>

#include "platform/ascii_keys.h"
#include "platform/scripted/scripted_platform.h"
#include "scoring/result_display.h"
#include "model/result_texts.h"
#include "support/screen_dump.h"
#include "support/worked_example.h"

namespace temperix {
namespace {

constexpr Key kEnter{'\r', scan::Enter};

struct ResultDisplayTest : ::testing::Test {
  ScriptedPlatform p;
  Console console{p.platform()};
  ResultDisplay display{console};
  AnswerString answers{};
  QuestionTimes times{};
  struct Store : ResultStore {
    int stored = 0;
    Scoring last;
    void store_result(const Scoring& r) override {
      ++stored;
      last = r;
    }
  } store;

  // The counting waits one clock step per answer.
  ResultDisplayTest() {
    testing::worked_example(answers, times);
    p.ticks(72);
  }
  void run() {
    testing::run_script([&] { display.show_assessment_results(answers, times, store); });
  }
};

constexpr std::string_view kFirstScreen =
    "+---------------------------------+                              \n"
    "|             E N T P             |       X     N     T     P    \n"
    "|   Functions    N  Times   %     |   +-------------------------+\n"
    "|                                 |   |          ?              |\n"
    "|  Extroverted   05 00:42 50.00%  |  S+----------?--------------+\n"
    "|  Introverted   05 01:05 50.00%  |  T|          ?              |\n"
    "|                                 |  R|          ?              |\n"
    "|  Sensing                00.00%  |  E+----------?---?----------+\n"
    "|  iNtuition     20 00:00 99.99%  |  N|  ? ?     ?   ?     ?    |\n"
    "|                                 |  G|  ? ?     ?   ? ?   ?    |\n"
    "|  Thinking      12 00:00 60.00%  |  T+--?-?-----?---?-?---?-?--+\n"
    "|  Feeling       08 00:00 40.00%  |  H|  ? ?     ?   ? ?   ? ?  |\n"
    "|                                 |   |  ? ?     ?   ? ?   ? ?  |\n"
    "|  Perception    10 00:00 62.50%  |   +-------------------------+\n"
    "|  Judging       06 00:00 37.50%  |      E I   S N   T F   P J   \n"
    "|                                 |                              \n"
    "+---------------------------------+                              ";

TEST_F(ResultDisplayTest, WorkedExampleFirstScreen) {
  run();
  EXPECT_EQ(testing::dump(p, 1, 17, 2, 66), kFirstScreen);
  EXPECT_EQ(store.stored, 1) << "stored before any key";
  EXPECT_EQ(std::string(store.last.resolved_type.begin(), store.last.resolved_type.end()), "ENTP");
  EXPECT_EQ(console.help_topic, 15);
  EXPECT_EQ(p.attr(2, 15), 0x70);
  EXPECT_EQ(p.attr(2, 23), 0x70);
  EXPECT_EQ(p.attr(5, 5), 0x0F) << "Extroverted preferred";
  EXPECT_EQ(p.attr(6, 5), 0x07);
  EXPECT_EQ(p.attr(9, 5), 0x0F);
  EXPECT_EQ(p.attr(14, 5), 0x0F);
  EXPECT_EQ(p.attr(15, 5), 0x07);
  struct Bar {
    int column, top;
    std::uint8_t ch, attribute;
  };
  // Columns of E I N T F P J; S has none.
  for (const Bar b : {Bar{43, 9, 0xB1, 0x07}, Bar{45, 9, 0xB1, 0x07}, Bar{51, 4, 0xB2, 0x0F},
                      Bar{55, 8, 0xB2, 0x0F}, Bar{57, 10, 0xB1, 0x07}, Bar{61, 9, 0xB2, 0x0F},
                      Bar{63, 11, 0xB1, 0x07}}) {
    for (int r = b.top; r <= 13; ++r) {
      ASSERT_EQ(p.read(r, b.column).ch, b.ch) << b.column << "," << r;
      ASSERT_EQ(p.attr(r, b.column), b.attribute) << b.column << "," << r;
    }
    EXPECT_NE(p.read(b.top - 1, b.column).ch, b.ch) << b.column;
  }
  for (int r = 4; r <= 13; ++r) EXPECT_NE(p.read(r, 49).ch, 0xB1);
}

TEST_F(ResultDisplayTest, CountingTakesOneClockStepPerAnswer) {
  const auto before = p.now_microseconds();
  run();
  const double seconds = static_cast<double>(p.now_microseconds() - before) / 1e6;
  EXPECT_NEAR(seconds, 70 / kTicksPerSecond, 0.2);
}

TEST_F(ResultDisplayTest, WorkedExampleSecondScreen) {
  p.key(kEnter);
  run();
  EXPECT_EQ(testing::dump(p, 1, 17, 2, 36),
            "+---------------------------------+\n"
            "|       Extroverted  50.00%       |\n"
            "|       iNtuition    99.99%       |\n"
            "|       Thinking     60.00%       |\n"
            "|       Perception   62.50%       |\n"
            "+---------------------------------+\n"
            "| NT = Promethean Temperament     |\n"
            "| Often  needs to feel competent. |\n"
            "| Keen  to  know, to learn and to |\n"
            "| improve,  and  inclined  to ask |\n"
            "| why  things  work  as  they do. |\n"
            "| Values    will,   self-control, |\n"
            "| intelligence  and a passion for |\n"
            "| knowing  that is seldom content |\n"
            "| with easy answers.              |\n"
            "| ENTP Inventor  (5% of pop.)     |\n"
            "+---------------------------------+");
  EXPECT_EQ(p.attr(2, 10), 0x0F);
  EXPECT_EQ(p.attr(2, 23), 0x07);
  EXPECT_EQ(p.attr(7, 4), 0x0F);
  EXPECT_EQ(p.attr(8, 4), 0x07);
  EXPECT_EQ(p.attr(16, 4), 0x0F);
  EXPECT_EQ(console.help_topic, 16);
  EXPECT_EQ(p.read(4, 51).ch, 0xB2) << "the graph stays";
}

TEST_F(ResultDisplayTest, EscOnFirstScreenSkipsTheSecond) {
  p.key(kEsc);
  bool returned = false;
  testing::run_script([&] {
    display.show_assessment_results(answers, times, store);
    returned = true;
  });
  EXPECT_TRUE(returned);
  EXPECT_EQ(store.stored, 1);
  EXPECT_EQ(p.text(7, 4, 10), "          ");
}

TEST_F(ResultDisplayTest, GraphScreenOfAStoredRecordEqualsTheSecondScreen) {
  p.key(kEnter);
  run();
  const CellBuffer second = p.cells();
  ScriptedPlatform q;
  Console c2{q.platform()};
  ResultDisplay d2{c2};
  testing::run_script([&] { d2.show_graph_screen(store.last, temperament_index(store.last.document_index)); });
  for (int r = 1; r <= 17; ++r)
    for (int col = 2; col <= 66; ++col) ASSERT_EQ(q.read(r, col), second.at(r, col)) << r << "," << col;
}

// A damaged stored record can hold counts no assessment gives. Its bars
// stop at the graph's frame, ten rows at most, and its type line and
// percentages show as its bytes make them.
TEST(DamagedStoredRecord, BarsStayInsideTheGraph) {
  for (const std::uint8_t count : {std::uint8_t{21}, std::uint8_t{0xFF}}) {
    SCOPED_TRACE(static_cast<int>(count));
    ScriptedPlatform q;
    Console c{q.platform()};
    ResultDisplay d{c};
    Scoring stored;
    stored.scores.fill(count);
    stored.raw_type = {'E', 'S', 'T', 'P'};
    stored.resolved_type = stored.raw_type;
    stored.document_index = 15;
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 80; ++col) q.put(r, col, '.', 0x07);
    CellBuffer shown;
    q.before_each_key = [&] { shown = q.cells(); };
    q.key(kEsc);
    testing::run_script([&] { d.show_graph_screen(stored, temperament_index(stored.document_index)); });
    for (int col = 41; col <= 65; ++col) EXPECT_EQ(shown.at(3, col).ch, 0xC4) << "top border at " << col;
    for (int col : {43, 45, 49, 51, 55, 57, 61, 63}) {
      EXPECT_EQ(shown.at(0, col).ch, '.') << col;
      EXPECT_EQ(shown.at(1, col).ch, '.') << col;
      for (int r = 4; r <= 13; ++r)
        EXPECT_TRUE(shown.at(r, col).ch == 0xB2 || shown.at(r, col).ch == 0xB1) << r << "," << col;
    }
    std::string percent;
    for (int col = 23; col < 29; ++col) percent.push_back(static_cast<char>(shown.at(2, col).ch));
    EXPECT_EQ(percent, "50.00%");
  }
}

TEST(ResultTexts, BlocksAreJustifiedToThirtyOneColumns) {
  for (const auto& block : kTemperamentBlocks) {
    int text_lines = 0;
    for (std::size_t i = 0; i < block.size(); ++i) {
      ASSERT_EQ(block[i].size(), 31u) << block[0] << " line " << i;
      if (i > 0 && block[i].find_first_not_of(' ') != std::string_view::npos) ++text_lines;
    }
    // Every text line but the last fills the width; the last is left-aligned.
    for (int i = 1; i < text_lines; ++i) {
      EXPECT_NE(block[static_cast<std::size_t>(i)].front(), ' ') << block[0] << " line " << i;
      EXPECT_NE(block[static_cast<std::size_t>(i)].back(), ' ') << block[0] << " line " << i;
    }
    EXPECT_NE(block[static_cast<std::size_t>(text_lines)].front(), ' ');
    EXPECT_EQ(text_lines, block[0].starts_with("SP") ? 7 : 8) << block[0];
  }
  for (const auto& line : kTypeLineTable) EXPECT_EQ(line.size(), 31u);
}

}  // namespace
}  // namespace temperix
