#include <gtest/gtest.h>

#include "platform/ascii_keys.h"
#include "platform/scripted/scripted_platform.h"
#include "shell/application.h"
#include "support/screen_dump.h"

namespace temperix {
namespace {


struct MainMenuTest : ::testing::Test {
  ScriptedPlatform p;
  Application app{p.platform()};
  bool ended = false;

  MainMenuTest() { p.key(' '); }  // past the title screen

  void run() {
    testing::run_script([&] {
      app.run();
      ended = true;
    });
  }
};

TEST_F(MainMenuTest, DrawsMenu) {
  run();
  EXPECT_EQ(testing::dump(p, 2, 14, 13, 55),
            "                 MAIN MENU                 \n"
            "                                           \n"
            "+-----------------------------------------+\n"
            "|                                         |\n"
            "|                                         |\n"
            "|              A: Assessment              |\n"
            "|                                         |\n"
            "|              B: Profiles                |\n"
            "|                                         |\n"
            "|              C: Records                 |\n"
            "|                                         |\n"
            "|                                         |\n"
            "+-----------------------------------------+");
  EXPECT_EQ(p.attr(2, 29), 0x70);
  EXPECT_EQ(p.attr(2, 39), 0x70);
  EXPECT_EQ(p.attr(2, 40), 0x07);
  EXPECT_EQ(p.attr(7, 28), 0x0F);
  EXPECT_EQ(p.text(9, 69, 10), " A\x1a" "C Start");
  EXPECT_EQ(app.console.help_topic, 14);
  EXPECT_FALSE(ended);
}

TEST_F(MainMenuTest, RefusedKeysBlinkLegendAndBeepUntilNextKey) {
  for (Key refused : {Key{'d', 0x20}, Key{'Z', 0x2C}, Key{'7', 0x08}, Key{'\r', scan::Enter},
                      Key{' ', scan::Space}, Key{0, scan::Up}}) {
    ScriptedPlatform fresh;
    Application a(fresh.platform());
    fresh.key(' ').key(refused);
    testing::run_script([&] { a.run(); });
    EXPECT_EQ(fresh.tones(), std::vector<Tone>{kBeepTone}) << int{refused.scan};
    EXPECT_EQ(fresh.attr(9, 69), 0x87);
    EXPECT_EQ(fresh.attr(9, 74), 0x07);
    fresh.key(kEsc);
    testing::run_script([&] { a.main_menu(); });
    EXPECT_EQ(fresh.attr(9, 69), 0x07) << "the next key restores the legend first";
  }
}

TEST_F(MainMenuTest, EscThenNReturnsToTheSameMenu) {
  p.key(kEsc);
  run();
  EXPECT_EQ(p.text(7, 8, 53), "           Do you want to QUIT now?  (Y/N)           ");
  EXPECT_EQ(p.tones(), std::vector<Tone>{kBeepTone});
}

TEST_F(MainMenuTest, EscThenNRestoresTheMenuUnderTheBox) {
  run();
  const CellBuffer menu = p.cells();
  p.key(kEsc).key('x').key('n');
  testing::run_script([&] { app.main_menu(); });
  EXPECT_EQ(p.tones().size(), 2u) << "Esc beeps, and so does a wrong key in the question";
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_EQ(p.read(r, c), menu.at(r, c)) << r << "," << c;
}

TEST_F(MainMenuTest, EscThenYEndsAndResetsTheScreen) {
  p.key(kEsc).key('Y');
  run();
  EXPECT_TRUE(ended);
  EXPECT_TRUE(p.was_reset());
  EXPECT_FALSE(p.cursor_hidden());
}

TEST_F(MainMenuTest, LettersInEitherCaseRunTheirActivity) {
  p.key('b').key(kEsc).key('C').key(kEsc);  // each activity left with Esc
  run();
  EXPECT_TRUE(p.tones().empty());
  EXPECT_EQ(p.text(9, 27, 12), " B: Profiles") << "the menu is drawn again after each";
  p.key('a');
  testing::run_script([&] { app.main_menu(); });
  EXPECT_EQ(p.text(4, 16, 10), "Enter your") << "A starts the personal data form";
}

}  // namespace
}  // namespace temperix
