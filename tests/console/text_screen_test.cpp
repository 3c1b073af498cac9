#include <gtest/gtest.h>

#include "console/text_screen.h"
#include "platform/scripted/scripted_platform.h"
#include "support/screen_dump.h"

namespace temperix {
namespace {

struct TextScreenTest : ::testing::Test {
  ScriptedPlatform p;
  TextScreen text{p};
};

struct PutTextCase {
  const char* name;
  std::string_view input;
  std::string_view shown;                 // from column 2
  std::vector<std::uint8_t> attributes;   // one per shown cell
  std::uint8_t end_byte;
  std::size_t next;
};

TEST_F(TextScreenTest, PutTextCodesAndToggles) {
  const PutTextCase cases[] = {
      {"empty line", "\r", "", {}, 0x0D, 1},
      {"intensity", "\x04" "Ab\r", "Ab", {0x0F, 0x0F}, 0x0D, 4},
      {"reverse on and off", "\x02M\x02x\r", "Mx", {0x70, 0x07}, 0x0D, 5},
      {"intensity then reverse", "\x04\x02R\r", "R", {0x78}, 0x0D, 4},
      {"reverse then intensity", "\x02\x04R\r", "R", {0x78}, 0x0D, 4},
      {"blink", "\x06" "B\x06" "b\r", "Bb", {0x87, 0x07}, 0x0D, 5},
      {"left pointer glyph", "\x13" "\r", "\x11", {0x07}, 0x0D, 2},
      {"ignored controls take no column", std::string_view("a\x11\x01\x00" "b\r", 6), "ab", {0x07, 0x07}, 0x0D, 6},
      {"page end", "pg\x05more\r", "pg", {0x07, 0x07}, 0x05, 3},
      {"runs out of bytes", "xy", "xy", {0x07, 0x07}, 0x0D, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform fresh;
    TextScreen t{fresh};
    const TextEnd end = t.put_text(3, as_bytes(c.input));
    EXPECT_EQ(end.end_byte, c.end_byte);
    EXPECT_EQ(end.next, c.next);
    EXPECT_EQ(fresh.text(3, 2, static_cast<int>(c.shown.size())), c.shown);
    for (std::size_t i = 0; i < c.attributes.size(); ++i) EXPECT_EQ(fresh.attr(3, 2 + static_cast<int>(i)), c.attributes[i]) << i;
    EXPECT_EQ(fresh.text(3, 2 + static_cast<int>(c.shown.size()), 1), " ") << "printed past the text";
  }
}

TEST_F(TextScreenTest, EachCallStartsNormalAndBlocksFollowOn) {
  text.set_text_column(27);
  text.put_block(7, "\x04 A: Assessment\r \r\x04 B: Profiles\r");
  EXPECT_EQ(p.text(7, 27, 14), " A: Assessment");
  EXPECT_EQ(p.attr(7, 28), 0x0F);
  EXPECT_EQ(p.text(9, 27, 12), " B: Profiles");
  text.put_text(10, "plain\r");
  EXPECT_EQ(p.attr(10, 27), 0x07);
  EXPECT_EQ(text.text_column(), 27);
}

TEST_F(TextScreenTest, FrameReplacesWhateverWasOnScreen) {
  for (int r = 0; r < 25; ++r) p.put_repeated(r, 0, '#', 0x4E, 80);
  text.draw_frame();
  EXPECT_EQ(testing::dump(p, 0, 2, 0, 79),
            "+" + std::string(67, '-') + "+" + std::string(10, '-') + "+\n"
            "|" + std::string(67, ' ') + "|" + std::string(10, ' ') + "|\n"
            "|" + std::string(67, ' ') + "|" + std::string(10, ' ') + "|");
  EXPECT_EQ(p.read(0, 0).ch, 0xC9);
  EXPECT_EQ(p.read(0, 68).ch, 0xCB);
  EXPECT_EQ(p.read(18, 0).ch, 0xC8);
  EXPECT_EQ(p.read(18, 68).ch, 0xCA);
  EXPECT_EQ(p.read(18, 79).ch, 0xBC);
  EXPECT_EQ(p.read(19, 0).ch, 0xDA);
  EXPECT_EQ(p.read(19, 68).ch, 0xC2);
  EXPECT_EQ(p.read(23, 0).ch, 0xC0);
  EXPECT_EQ(p.read(23, 79).ch, 0xD9);
  EXPECT_EQ(p.read(21, 79).ch, 0xB3);
  for (int r = 0; r <= 23; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_EQ(p.attr(r, c), 0x07) << r << "," << c;
  EXPECT_EQ(p.row_text(24), std::string(80, '#')) << "row 24 is never written";
  EXPECT_EQ(p.scroll_count(), 5 + 19) << "each line unrolls with one scroll";
}

TEST_F(TextScreenTest, StatusLinesCoverColumnsOneToSixtySix) {
  text.show_status_line(StatusLine::Headline, 21);
  const std::string headline = p.text(21, 1, 66);
  EXPECT_EQ(headline.find("Temperix - The Computer Version"), 17u);
  EXPECT_EQ(headline.size() - headline.find_last_not_of(' ') - 1, 18u);
  EXPECT_EQ(p.attr(21, 20), 0x0F);
  text.show_status_line(StatusLine::ProfileChoices, 22);
  EXPECT_EQ(p.text(22, 1, 66), std::string(26, ' ') + "Profile Choices" + std::string(25, ' '));
  text.show_status_line(StatusLine::ViewPrintGraph, 22);
  EXPECT_EQ(p.text(22, 1, 66), std::string(23, ' ') + "View - Print - Graph" + std::string(23, ' '));
  EXPECT_EQ(text.text_column(), 2) << "status lines put text_column back";
}

TEST_F(TextScreenTest, PersonLineIsCentredAndBright) {
  p.put_repeated(21, 1, '#', 0x07, 66);
  text.set_person_line(as_bytes("Anna\rXXXXXXXX"), as_bytes("Miller\r"));
  EXPECT_EQ(p.text(21, 1, 66), std::string(28, ' ') + "Anna Miller" + std::string(27, ' '));
  EXPECT_EQ(p.attr(21, 29), 0x0F);
  EXPECT_EQ(p.attr(21, 39), 0x0F);
  text.set_person_line(as_bytes("Bartholomews\r"), as_bytes("Wolfeschlege\r"));
  EXPECT_EQ(p.text(21, 22, 25), "Bartholomews Wolfeschlege");
  EXPECT_EQ(p.text(21, 21, 1), " ");
}

TEST_F(TextScreenTest, CaptionBlanksFromTextColumn) {
  p.put_repeated(22, 0, '#', 0x07, 80);
  text.set_text_column(2);
  text.show_caption(as_bytes("Title\r"));
  EXPECT_EQ(p.text(22, 0, 2), "##");
  EXPECT_EQ(p.text(22, 2, 66), "Title" + std::string(61, ' '));
  EXPECT_EQ(p.text(22, 68, 1), "#");
}

TEST_F(TextScreenTest, ClearsKeepTheirRectangles) {
  for (int r = 0; r < 25; ++r) p.put_repeated(r, 0, '#', 0x70, 80);
  text.clear_work_area();
  text.clear_legend_area();
  EXPECT_EQ(p.text(1, 1, 67), "#" + std::string(65, ' ') + "#");
  EXPECT_EQ(p.text(17, 2, 65), std::string(65, ' '));
  EXPECT_EQ(p.text(18, 2, 1), "#");
  EXPECT_EQ(p.text(2, 69, 10), std::string(10, '#'));
  EXPECT_EQ(p.text(3, 69, 10), std::string(10, ' '));
  EXPECT_EQ(p.text(14, 68, 12), "#" + std::string(10, ' ') + "#");
  EXPECT_EQ(p.text(15, 69, 10), std::string(10, '#'));
  EXPECT_EQ(p.attr(5, 5), 0x07);
}

}  // namespace
}  // namespace temperix
