#include <gtest/gtest.h>

#include "platform/ascii_keys.h"
#include "platform/scripted/scripted_platform.h"
#include "profiles/document_viewer.h"
#include "support/screen_dump.h"
#include "viewer_fixture.h"

namespace temperix {
namespace {

constexpr Key kDown{0, scan::Down};
constexpr Key kUp{0, scan::Up};
constexpr Key kPgDn{0, scan::PgDn};
constexpr Key kPgUp{0, scan::PgUp};
constexpr Key kHome{0, scan::Home};
constexpr Key kEnd{0, scan::End};

// Pages A to D: 10, 18, 50 and 40 lines.
struct ViewerTest : ::testing::Test {
  ScriptedPlatform p;
  Console console{p.platform()};
  DocumentBuffer buffer;
  ProfileDocument document{p, buffer};
  DocumentViewer viewer{console, document};

  ViewerTest() {
    p.set_file("INTJ.PRF", testing::document_of({10, 18, 50, 40}));
    for (int r = 1; r <= 17; ++r) p.put(r, 0, 0xBA, 0x07);
    console.text.show_status_line(StatusLine::ViewPrintGraph, 22);  // as the profile choices leave it
    EXPECT_EQ(document.load_document(1), DocumentStatus::Loaded);
  }
  void view(std::initializer_list<Key> keys) {
    for (Key k : keys) p.key(k);
    testing::run_script([&] { viewer.view_document(); });
  }
  // The top line T, read from the window's first row.
  int top_line() const {
    const std::string row = p.text(1, 2, 10);
    if (row.starts_with("Page ")) return 0;
    return std::stoi(row.substr(5));
  }
  int marker_row() const {
    int found = 0;
    for (int r = 1; r <= 17; ++r)
      if (p.read(r, 0).ch == 0xD7) found = found == 0 ? r : -1;
    return found;
  }
  int beeps() const { return static_cast<int>(std::count(p.tones().begin(), p.tones().end(), kBeepTone)); }
};

TEST_F(ViewerTest, IndexPageTakesLettersOfItsPages) {
  view({Key{'e', 0x12}, Key{'5', 0x06}});
  EXPECT_EQ(p.text(1, 2, 10), "Index page");
  EXPECT_EQ(p.text(9, 69, 10), " A\x1a" "D View ");
  EXPECT_EQ(console.help_topic, 1);
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(p.text(22, 27, 15), "Profile Choices");
}

TEST_F(ViewerTest, ShortPageRefusesEveryMoveAndFlashesHelpAndExit) {
  view({Key{'a', 0x1E}, kDown, kUp, kPgDn, kPgUp, kHome, kEnd});
  EXPECT_EQ(p.text(22, 2, 6), "Page 1");
  EXPECT_EQ(p.text(1, 2, 6), "Page 1");
  EXPECT_EQ(beeps(), 6);
  EXPECT_EQ(p.attr(15, 69), 0x87);
  EXPECT_EQ(p.attr(16, 69), 0x87);
  EXPECT_EQ(marker_row(), 0);
  EXPECT_EQ(console.help_topic, 2);
}

TEST_F(ViewerTest, EighteenLinesReachTheBottomInOneStep) {
  for (Key move : {kDown, kPgDn, kEnd}) {
    ScriptedPlatform q;
    Console c{q.platform()};
    DocumentBuffer b;
    ProfileDocument d{q, b};
    DocumentViewer v{c, d};
    q.set_file("INTJ.PRF", testing::document_of({10, 18}));
    ASSERT_EQ(d.load_document(1), DocumentStatus::Loaded);
    q.key('b').key(move).key(kDown);
    testing::run_script([&] { v.view_document(); });
    EXPECT_EQ(q.text(1, 2, 6), "line 1") << int{move.scan};
    EXPECT_EQ(q.read(17, 0).ch, 0xD7);
    EXPECT_EQ(std::count(q.tones().begin(), q.tones().end(), kBeepTone), 1) << "no further down";
  }
}

TEST_F(ViewerTest, WindowMovesOnFiftyLines) {
  struct Step {
    Key key;
    int top;
  };
  const Step steps[] = {{kPgDn, 16}, {kPgDn, 32}, {kPgDn, 33}, {kPgUp, 17}, {kPgUp, 1}, {kPgUp, 0}, {kEnd, 33},
                        {kHome, 0}};
  std::vector<Key> keys{Key{'c', 0x2E}};
  for (const Step& s : steps) {
    keys.push_back(s.key);
    ScriptedPlatform q;
    Console c{q.platform()};
    DocumentBuffer b;
    ProfileDocument d{q, b};
    DocumentViewer v{c, d};
    q.set_file("INTJ.PRF", testing::document_of({10, 18, 50}));
    ASSERT_EQ(d.load_document(1), DocumentStatus::Loaded);
    for (Key k : keys) q.key(k);
    testing::run_script([&] { v.view_document(); });
    const std::string row = q.text(1, 2, 10);
    EXPECT_EQ(row.starts_with("Page") ? 0 : std::stoi(row.substr(5)), s.top) << keys.size();
    EXPECT_TRUE(q.tones().empty());
  }
  view({Key{'c', 0x2E}, kPgDn, kPgDn, kPgDn, kPgDn, kDown});
  EXPECT_EQ(beeps(), 2) << "both refused at the bottom";
}

TEST_F(ViewerTest, MarkerAndLegendFollowThePosition) {
  // 40 lines: T 0, 1, 12, 22, 23 give rows 1, 1, 9, 17, 17.
  struct Case {
    int downs, row;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{12, 9}, Case{22, 17}, Case{23, 17}}) {
    ScriptedPlatform q;
    Console con{q.platform()};
    DocumentBuffer b;
    ProfileDocument d{q, b};
    DocumentViewer v{con, d};
    q.set_file("INTJ.PRF", testing::document_of({10, 18, 50, 40}));
    ASSERT_EQ(d.load_document(1), DocumentStatus::Loaded);
    q.key('d');
    for (int i = 0; i < c.downs; ++i) q.key(kDown);
    testing::run_script([&] { v.view_document(); });
    int marker = 0;
    for (int r = 1; r <= 17; ++r)
      if (q.read(r, 0).ch == 0xD7) marker = r;
    EXPECT_EQ(marker, c.row) << c.downs;
    const bool top = c.downs == 0, bottom = c.downs == 23;
    // Up entries are not drawn at the top; at the bottom the down entries are hidden.
    EXPECT_EQ(q.text(5, 69, 10), top ? "          " : "  \x18  Line\x18") << c.downs;
    EXPECT_EQ(q.text(6, 69, 10), "  \x19  Line\x19");
    EXPECT_EQ(q.attr(6, 69), bottom ? 0x00 : 0x07) << "line down entry, " << c.downs;
    EXPECT_EQ(q.attr(12, 70), bottom ? 0x00 : 0x07) << "last entry, " << c.downs;
  }
}

TEST_F(ViewerTest, EscLeavesThePageWithTheFrameWholeAndShowsTheIndexAgain) {
  view({Key{'d', 0x20}, kDown, kDown, kEsc});
  for (int r = 1; r <= 17; ++r) EXPECT_EQ(p.read(r, 0).ch, 0xBA) << r;
  EXPECT_EQ(p.text(1, 2, 10), "Index page");
  EXPECT_EQ(p.text(22, 27, 15), "Profile Choices");
  p.key(kEsc);
  bool returned = false;
  testing::run_script([&] {
    viewer.view_document();
    returned = true;
  });
  EXPECT_TRUE(returned);
}

TEST_F(ViewerTest, LineMovesPrintTheNewLine) {
  view({Key{'c', 0x2E}, kDown, kDown, kUp});
  EXPECT_EQ(top_line(), 1);
  EXPECT_EQ(p.text(17, 2, 7), "line 17");
}

TEST(ViewerPageLetters, OnePageDocumentOffersNoLetter) {
  ScriptedPlatform p;
  Console console{p.platform()};
  DocumentBuffer buffer;
  ProfileDocument document{p, buffer};
  DocumentViewer viewer{console, document};
  p.set_file("INTJ.PRF", testing::document_of({}));
  ASSERT_EQ(document.load_document(1), DocumentStatus::Loaded);
  p.key('a');
  testing::run_script([&] { viewer.view_document(); });
  EXPECT_EQ(p.text(9, 69, 10), " A\x1a@ View ");
  EXPECT_EQ(p.tones().size(), 1u);
}

}  // namespace
}  // namespace temperix
