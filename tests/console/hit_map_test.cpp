#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "console/choice_places.h"
#include "console/console.h"
#include "platform/scripted/scripted_platform.h"

namespace temperix {
namespace {

constexpr Key click(int row, int column) {
  return Key{0, scan::MouseClick, static_cast<std::int16_t>(row), static_cast<std::int16_t>(column)};
}
constexpr Key kWheelUp{0, scan::WheelUp, 12, 40};
constexpr Key kWheelDown{0, scan::WheelDown, 12, 40};

struct HitMapTest : ::testing::Test {
  ScriptedPlatform p;
  Console console{p.platform()};
  HitMap& places = console.places;

  void draw(int row, int column, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      p.put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), 0x07);
  }
  // The letter of the key a report gives, or 0 for none.
  char letter(Key report) const {
    const std::optional<Key> key = places.key_for(report);
    return key ? static_cast<char>(key->code) : '\0';
  }
  std::uint8_t scan_for(Key report) const {
    const std::optional<Key> key = places.key_for(report);
    return key ? key->scan : 0;
  }
};

struct ChoiceCase {
  const char* what;
  std::string_view line;  // drawn on row 5 from column 14
  int column;             // clicked on row 5
  char key;               // 0: none
};

// The places are what the line shows: "X:" lines, index lines, grid cells,
// from the letter to the last character, and only letters A to E.
const ChoiceCase kChoiceCases[] = {
    {"a menu line, on its letter", "  A: Assessment", 16, 'A'},
    {"a menu line, on its last character", "  A: Assessment", 28, 'A'},
    {"past the end of the line", "  A: Assessment", 29, 0},
    {"before the letter", "  A: Assessment", 15, 0},
    {"a letter inside running text", "Plan A: the other one", 19, 0},
    {"a letter the screen does not take", "  F: Further", 16, 0},
    {"an index line", "   C   Blind Spots", 31, 'C'},
    {"a sentence that starts with a letter", "A portrait of people", 14, 0},
    {"a grid's first cell", "\xb3  A: INTJ  \xb3  E: INFJ  \xb3", 23, 'A'},
    {"a grid's second cell", "\xb3  A: INTJ  \xb3  E: INFJ  \xb3", 35, 'E'},
    {"a grid's frame", "\xb3  A: INTJ  \xb3  E: INFJ  \xb3", 26, 0},
};

TEST_F(HitMapTest, ChoicesAreWhatTheScreenDrew) {
  for (const ChoiceCase& c : kChoiceCases) {
    ScriptedPlatform fresh;
    Console on{fresh.platform()};
    for (std::size_t i = 0; i < c.line.size(); ++i)
      fresh.put(5, 14 + static_cast<int>(i), static_cast<std::uint8_t>(c.line[i]), 0x07);
    offer_choices(on.places, {5, 14, 5, 54}, 5, 14, as_bytes(c.line), 'A', 'E');
    const std::optional<Key> key = on.places.key_for(click(5, c.column));
    if (c.key == 0) {
      EXPECT_FALSE(key.has_value()) << c.what;
    } else {
      ASSERT_TRUE(key.has_value()) << c.what;
      EXPECT_EQ(*key, kAsciiKeys[static_cast<std::size_t>(c.key)]) << c.what;
    }
  }
}

TEST_F(HitMapTest, APlaceLastsWhileItsCellsShowItAndTheWorkAreaStands) {
  draw(7, 28, "A: Assessment");
  offer_choices(places, {5, 14, 13, 54}, 7, 28, as_bytes("A: Assessment"), 'A', 'C');
  EXPECT_EQ(letter(click(7, 30)), 'A');

  draw(7, 28, "A: Assassin  ");
  EXPECT_EQ(letter(click(7, 30)), 0) << "the line changed under the place";
  draw(7, 28, "A: Assessment");
  EXPECT_EQ(letter(click(7, 30)), 'A') << "and is back as it was";

  console.text.clear_work_area();
  draw(7, 28, "A: Assessment");
  EXPECT_EQ(letter(click(7, 30)), 0) << "clearing the work area took the place away";
}

TEST_F(HitMapTest, OffTheScreenNothingCounts) {
  places.add({0, 0, kScreenRows - 1, kScreenColumns - 1}, kAsciiKeys['A']);
  EXPECT_EQ(letter(click(0, 0)), 'A');
  for (const Key off : {click(-1, 5), click(5, -1), click(kScreenRows, 5), click(5, kScreenColumns)})
    EXPECT_EQ(letter(off), 0) << off.row << "," << off.column;
  EXPECT_EQ(letter(Key{'A', scan::A, 5, 5}), 0) << "a key is no report";
}

struct LayerCase {
  HitMap::LegendUse use;
  bool help;
  bool esc;
};

// A box over the menu: the menu line beside it does nothing, the box's own
// Y and N answer, and the legend counts as far as the box lets it.
TEST_F(HitMapTest, ALayerKeepsToItsOwnPlaces) {
  const LayerCase cases[] = {
      {HitMap::LegendUse::All, true, true},
      {HitMap::LegendUse::HelpAndEsc, true, true},
      {HitMap::LegendUse::HelpOnly, true, false},
      {HitMap::LegendUse::None, false, false},
  };
  console.legend.draw_permanent();
  draw(11, 27, "C: Records");
  offer_choices(places, {5, 14, 13, 54}, 11, 27, as_bytes("C: Records"), 'A', 'C');
  for (const LayerCase& c : cases) {
    {
      const HitMap::Layer over(places, c.use);
      draw(7, 30, "QUIT now?  (Y/N)");
      offer_yes_no(places, 7, 30, as_bytes("QUIT now?  (Y/N)"));
      EXPECT_EQ(letter(click(11, 27)), 0);
      EXPECT_EQ(letter(click(7, 42)), 'Y') << "the Y";
      EXPECT_EQ(letter(click(7, 41)), 'Y') << "and the bracket before it";
      EXPECT_EQ(letter(click(7, 43)), 0) << "the slash is neither";
      EXPECT_EQ(letter(click(7, 44)), 'N');
      EXPECT_EQ(letter(click(7, 45)), 'N');
      EXPECT_EQ(scan_for(click(15, 70)) == scan::F1, c.help) << static_cast<int>(c.use);
      EXPECT_EQ(scan_for(click(16, 70)) == scan::Esc, c.esc) << static_cast<int>(c.use);
    }
    EXPECT_EQ(letter(click(11, 27)), 'C') << "back to the menu's places";
    EXPECT_EQ(letter(click(7, 42)), 0) << "the box's went with it";
  }
}

TEST_F(HitMapTest, LegendEntriesCountWhileShownAndStandForTheirKeys) {
  console.legend.draw_permanent();
  console.legend.show_context(16);  // a question: A, B, S, M, U
  EXPECT_EQ(letter(click(5, 69)), 'A');
  EXPECT_EQ(letter(click(5, 78)), 'A') << "the function word is part of the entry";
  EXPECT_EQ(letter(click(5, 79)), 0) << "the frame is not";
  EXPECT_EQ(letter(click(11, 72)), 'U');
  EXPECT_EQ(scan_for(click(15, 72)), scan::F1);
  EXPECT_EQ(scan_for(click(16, 72)), scan::Esc);
  console.legend.flash();
  EXPECT_EQ(letter(click(9, 71)), 'S') << "a flashing entry still counts";

  console.text.clear_legend_area();
  console.legend.show_context(legend::MainMenu);
  EXPECT_EQ(scan_for(click(9, 70)), 0) << "a range of letters is no one key";
  EXPECT_EQ(letter(click(5, 69)), 0) << "an entry of the old context, now cleared";

  console.legend.show_viewer_keys();
  console.legend.hide_up_keys();
  EXPECT_EQ(scan_for(click(5, 70)), 0) << "a hidden entry";
  EXPECT_EQ(scan_for(click(6, 70)), scan::Down);
  console.text.clear_legend_area();
  EXPECT_EQ(scan_for(click(6, 70)), 0) << "a wiped entry";
}

TEST_F(HitMapTest, TheWheelTakesTheArrowsBeforeThePageKeysAndOnlyWhatIsOffered) {
  EXPECT_EQ(scan_for(kWheelDown), 0) << "nothing scrolls";

  console.legend.show_viewer_keys();
  EXPECT_EQ(scan_for(kWheelUp), scan::Up);
  EXPECT_EQ(scan_for(kWheelDown), scan::Down);
  console.legend.hide_up_keys();  // at the top of a page
  EXPECT_EQ(scan_for(kWheelUp), 0);
  EXPECT_EQ(scan_for(kWheelDown), scan::Down);

  console.text.clear_legend_area();
  console.legend.show_context(26);  // the record browser's first page
  EXPECT_EQ(scan_for(kWheelUp), 0);
  EXPECT_EQ(scan_for(kWheelDown), scan::PgDn);

  const HitMap::Layer help(places, HitMap::LegendUse::None);
  EXPECT_EQ(scan_for(kWheelDown), 0) << "the legend under a window does not scroll";
  draw(12, 72, "\x18");
  places.add({12, 72, 12, 72}, Key{0, scan::Up});
  EXPECT_EQ(scan_for(kWheelUp), scan::Up);
}

}  // namespace
}  // namespace temperix
