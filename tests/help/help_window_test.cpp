#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/ascii_keys.h"
#include "help/help_window.h"
#include "platform/scripted/scripted_platform.h"
#include "support/screen_dump.h"

namespace temperix {
namespace {

constexpr Key kUp{0, scan::Up};
constexpr Key kDown{0, scan::Down};

// Topic t: its title and `lines` body lines "line 1" .. "line n".
std::string topic_text(int t, int lines) {
  std::string s = "Topic " + std::to_string(t);
  for (int k = 1; k <= lines; ++k) s += "\r\nline " + std::to_string(k);
  return s + "\x05";
}

struct HelpWindowTest : ::testing::Test {
  ScriptedPlatform p;
  Console console{p.platform()};
  HelpWindow help{console};

  HelpWindowTest() { console.connect_help(help); }

  void install(const std::map<int, int>& line_counts) {
    std::string index(202, '\0');
    std::string text = "unused";
    for (auto [t, lines] : line_counts) {
      index[static_cast<std::size_t>(2 * t)] = static_cast<char>(text.size() & 0xFF);
      index[static_cast<std::size_t>(2 * t + 1)] = static_cast<char>(text.size() >> 8);
      text += topic_text(t, lines);
    }
    p.set_file("HELP.INX", index);
    p.set_file("HELP.TXT", text);
  }

  // Opens help on `topic`, runs the given keys, and stops inside the window.
  void open_until_script_ends(std::uint16_t topic) {
    console.help_topic = topic;
    testing::run_script([&] { help.open_help(); });
  }

  void paint() {
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c)
        p.put(r, c, static_cast<std::uint8_t>('A' + (r + c) % 26), static_cast<std::uint8_t>((r * 7 + c) % 256));
  }
};

TEST_F(HelpWindowTest, ShortTopicGeometry) {
  install({{3, 3}});
  p.ticks(3);
  open_until_script_ends(3);
  EXPECT_EQ(testing::dump(p, 8, 14, 5, 74),
            "+----------------------------------------------------------------+---+\n"
            "| line 1                                                         |   |\n"
            "| line 2                                                         |ESC|\n"
            "| line 3                                                         |   |\n"
            "+----------------------------------------------------------------+---+\n"
            "| Topic 3                                                        | ? |\n"
            "+----------------------------------------------------------------+---+");
  EXPECT_EQ(p.read(12, 5).ch, 0xC3);
  EXPECT_EQ(p.read(12, 70).ch, 0xC5);
  EXPECT_EQ(p.attr(8, 5), 0x0F);
  EXPECT_EQ(p.attr(9, 7), 0x07);
  EXPECT_EQ(p.attr(10, 71), 0x07);
  EXPECT_EQ(console.keys.style().row, 13) << "the help arrow runs on the title row";
}

TEST_F(HelpWindowTest, NineLinesFillTheWindowWithoutScrolling) {
  install({{11, 9}});
  p.key(kDown).key(kUp);
  open_until_script_ends(11);
  EXPECT_EQ(p.text(13, 71, 3), "ESC");
  EXPECT_EQ(p.text(10, 71, 3), "   ") << "no Key label without scrolling";
  EXPECT_EQ(p.text(17, 7, 6), "line 9");
  EXPECT_EQ(p.read(18, 5).ch, 0xC3);
  EXPECT_EQ(p.text(19, 7, 8), "Topic 11");
  EXPECT_EQ(p.read(20, 5).ch, 0xC0);
  EXPECT_EQ(p.read(9, 5).ch, 0xB3) << "no marker";
  EXPECT_EQ(p.tones(), (std::vector<Tone>{kBeepTone, kBeepTone}));
  EXPECT_EQ(p.attr(13, 71), 0x87);
}

TEST_F(HelpWindowTest, TenLinesScrollOneLineWithArrowsAndMarker) {
  install({{2, 10}});
  open_until_script_ends(2);
  EXPECT_EQ(p.text(10, 71, 3), "Key");
  EXPECT_EQ(p.text(16, 71, 3), "ESC");
  EXPECT_EQ(p.read(12, 72).ch, ' ') << "at the top only the down arrow";
  EXPECT_EQ(p.read(14, 72).ch, 0x19);
  EXPECT_EQ(p.read(9, 5).ch, 0xC5);
}

TEST_F(HelpWindowTest, TenLinesReachTheBottomInOneLine) {
  install({{2, 10}});
  auto& q = p;
  q.key(kDown).key(kDown);
  open_until_script_ends(2);
  EXPECT_EQ(q.text(9, 7, 6), "line 2");
  EXPECT_EQ(q.text(17, 7, 7), "line 10");
  EXPECT_EQ(q.read(12, 72).ch, 0x18);
  EXPECT_EQ(q.read(14, 72).ch, ' ');
  EXPECT_EQ(q.read(9, 5).ch, 0xB3);
  EXPECT_EQ(q.read(17, 5).ch, 0xC5) << "the marker reaches the last row";
  EXPECT_EQ(q.tones(), std::vector<Tone>{kBeepTone}) << "the second Down cannot scroll";
  EXPECT_EQ(q.attr(12, 72), 0x87);
  EXPECT_EQ(q.attr(16, 71), 0x87);
}

TEST_F(HelpWindowTest, WrongKeyBlinkLastsUntilTheNextKey) {
  install({{2, 20}});
  p.key(kUp).key(kDown);
  open_until_script_ends(2);
  EXPECT_EQ(p.tones().size(), 1u);
  EXPECT_EQ(p.attr(14, 72), 0x07);
  EXPECT_EQ(p.attr(16, 71), 0x07);
  EXPECT_EQ(p.read(12, 72).ch, 0x18) << "after one Down both arrows show";
  EXPECT_EQ(p.text(9, 7, 6), "line 2");
}

TEST_F(HelpWindowTest, EscRestoresEveryCellAndTextColumn) {
  install({{2, 30}, {3, 3}});
  for (std::uint16_t topic : {std::uint16_t{2}, std::uint16_t{3}}) {
    paint();
    const CellBuffer before = p.cells();
    console.text.set_text_column(27);
    p.key(kDown).key(kDown).key('q').key(kEsc);
    console.help_topic = topic;
    help.open_help();
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) ASSERT_EQ(p.read(r, c), before.at(r, c)) << topic << ": " << r << "," << c;
    EXPECT_EQ(console.text.text_column(), 27);
  }
}

TEST_F(HelpWindowTest, SameTopicReadsNoFileAgain) {
  install({{14, 4}, {23, 2}});
  for (int i = 0; i < 2; ++i) {
    p.key(kEsc);
    console.help_topic = 14;
    help.open_help();
  }
  EXPECT_EQ(p.opens(), 2) << "one open of each file";
  p.key(kEsc);
  console.help_topic = 23;
  help.open_help();
  EXPECT_EQ(p.opens(), 4);
  EXPECT_EQ(help.text().loaded_topic(), 23);
}

TEST_F(HelpWindowTest, MissingOrDamagedFilesShowNotAvailable) {
  struct Case {
    const char* name;
    std::function<void(ScriptedPlatform&)> damage;
    const char* file;
  };
  const Case cases[] = {
      {"no index", [](ScriptedPlatform& s) { s.remove_file("HELP.INX"); }, "HELP.INX"},
      {"short index", [](ScriptedPlatform& s) { s.set_file("HELP.INX", std::string_view("\0\0", 2)); }, "HELP.INX"},
      {"no text", [](ScriptedPlatform& s) { s.remove_file("HELP.TXT"); }, "HELP.TXT"},
      {"offset past the end", [](ScriptedPlatform& s) { s.set_file("HELP.TXT", "short"); }, "HELP.TXT"},
      {"no end mark", [](ScriptedPlatform& s) { s.set_file("HELP.TXT", std::string(5000, 'x')); }, "HELP.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform q;
    Console c2{q.platform()};
    HelpWindow h2{c2};
    std::string index(202, '\0');
    index[2 * 5] = 6;
    q.set_file("HELP.INX", index);
    q.set_file("HELP.TXT", "unused" + topic_text(5, 2));
    c.damage(q);
    c2.help_topic = 5;
    testing::run_script([&] { h2.open_help(); });
    EXPECT_EQ(q.text(11, 7, 21), "Help Is Not Available");
    EXPECT_NE(q.text(9, 7, 60).find(c.file), std::string::npos) << q.text(9, 7, 60);
    EXPECT_FALSE(h2.text().loaded_topic().has_value());
  }
}

}  // namespace
}  // namespace temperix

namespace temperix {
namespace {

TEST(HelpMarker, RunsFromTheFirstToTheLastTextRow) {
  const int expected_rows[] = {9, 10, 11, 12, 13, 13, 14, 15, 16, 17, 17, 17};
  for (int downs = 0; downs < 12; ++downs) {
    ScriptedPlatform p;
    Console console{p.platform()};
    HelpWindow help{console};
    std::string index(202, '\0');
    p.set_file("HELP.INX", index);
    p.set_file("HELP.TXT", topic_text(0, 20));
    for (int i = 0; i < downs; ++i) p.key(kDown);
    testing::run_script([&] { help.open_help(); });
    int marker = 0;
    for (int r = 9; r <= 17; ++r)
      if (p.read(r, 5).ch == 0xC5) marker = marker == 0 ? r : -1;
    EXPECT_EQ(marker, expected_rows[downs]) << downs << " lines down";
  }
}

}  // namespace
}  // namespace temperix

namespace temperix {
namespace {

TEST(HelpWindowClipping, LinesWiderThanTheWindowStayInside) {
  for (const bool close : {false, true}) {
    ScriptedPlatform p;
    Console console{p.platform()};
    HelpWindow help{console};
    p.set_file("HELP.INX", std::string(202, '\0'));
    p.set_file("HELP.TXT", std::string(80, 'T') + "\r\n" + std::string(80, 'w') + "\x05");
    for (int r = 0; r < 25; ++r) p.put_repeated(r, 0, '#', 0x07, 80);
    const CellBuffer before = p.cells();
    if (close) p.key(Key{0x1B, scan::Esc});
    testing::run_script([&] { help.open_help(); });
    if (!close) {
      EXPECT_EQ(p.text(9, 66, 10), "www \xb3" "ESC\xb3" "#");
      continue;
    }
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) ASSERT_EQ(p.read(r, c), before.at(r, c)) << r << "," << c;
  }
}

}  // namespace
}  // namespace temperix
