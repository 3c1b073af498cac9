#include <gtest/gtest.h>

#include "console/legend.h"
#include "platform/scripted/scripted_platform.h"

namespace temperix {
namespace {

struct LegendTest : ::testing::Test {
  ScriptedPlatform p;
  Legend legend{p};
};

TEST_F(LegendTest, EveryEntryIsTenCharacters) {
  for (const auto& e : kLegendEntries) EXPECT_EQ(e.text.size(), 10u) << e.text;
}

TEST_F(LegendTest, RefusalBlinksKeyNamesOnlyAndNextKeyRestores) {
  legend.show_context(legend::MainMenu);
  EXPECT_EQ(p.text(9, 69, 10), " A\x1a" "C Start");
  legend.flash();
  EXPECT_TRUE(legend.flashing());
  for (int c = 69; c < 74; ++c) EXPECT_EQ(p.attr(9, c), 0x87) << c;
  for (int c = 74; c < 79; ++c) EXPECT_EQ(p.attr(9, c), 0x07) << c;
  legend.restore();
  EXPECT_FALSE(legend.flashing());
  for (int c = 69; c < 79; ++c) EXPECT_EQ(p.attr(9, c), 0x07) << c;
  EXPECT_EQ(p.text(9, 69, 10), " A\x1a" "C Start");
}

TEST_F(LegendTest, PermanentEntriesBlinkInAFittingViewerPage) {
  legend.draw_permanent();
  legend.show_context(legend::ViewerFits);
  legend.flash();
  EXPECT_EQ(p.text(15, 69, 5), "  F1 ");
  EXPECT_EQ(p.attr(15, 69), 0x87);
  EXPECT_EQ(p.attr(16, 73), 0x87);
  EXPECT_EQ(p.attr(16, 74), 0x07);
  EXPECT_EQ(p.text(2, 69, 10), " Key Funct");
}

TEST_F(LegendTest, ViewerPartialSets) {
  legend.show_viewer_keys();
  legend.hide_down_keys();
  EXPECT_EQ(legend.context(), legend::ViewerBottom);
  for (int row : {6, 9, 12})
    for (int c = 69; c < 79; ++c) EXPECT_EQ(p.attr(row, c), 0x00) << row;
  for (int row : {5, 8, 11}) EXPECT_EQ(p.attr(row, 69), 0x07) << row;
  legend.show_viewer_keys();
  legend.hide_up_keys();
  EXPECT_EQ(legend.context(), legend::ViewerTop);
  EXPECT_EQ(p.attr(5, 70), 0x00);
  EXPECT_EQ(p.attr(6, 70), 0x07);
}

TEST_F(LegendTest, PageLetter) {
  EXPECT_EQ(legend.set_page_letter(5), 'D');
  legend.show_context(legend::IndexPage);
  EXPECT_EQ(p.text(9, 69, 10), " A\x1a" "D View ");
  EXPECT_EQ(legend.set_page_letter(1), '@');
}

}  // namespace
}  // namespace temperix
