#include "records/record_browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "model/record_fixtures.h"
#include "platform/ascii_keys.h"
#include "platform/scripted/scripted_platform.h"
#include "records/graph_flag.h"
#include "support/screen_dump.h"

namespace temperix {
namespace {

constexpr Key kPgDn{0, scan::PgDn};
constexpr Key kPgUp{0, scan::PgUp};
constexpr std::string_view kFileEmpty = "            File is EMPTY...Press any key            ";

// Record n, with a last name that tells which it is.
AssessmentRecord listed(int n) {
  AssessmentRecord r = testing::numbered_record(n);
  set_field_text(r.last_name, "Person" + std::to_string(n));
  return r;
}

std::vector<std::uint8_t> file_of(int count) {
  std::vector<std::uint8_t> file = testing::record_file_of(count);
  for (int n = 1; n <= count; ++n) {
    const AssessmentRecord r = listed(n);
    std::memcpy(file.data() + 60 * n, &r, sizeof r);
  }
  return file;
}

struct RecordBrowserTest : ::testing::Test {
  ScriptedPlatform p;
  Console console{p.platform()};
  DocumentBuffer buffer;
  RecordFile records{p, buffer};
  AssessmentRecord current = AssessmentRecord::start_values();
  bool graph_unavailable = true;
  testing::GraphFlag graph{graph_unavailable};
  RecordBrowser browser{console, records, current, graph};
  std::optional<BrowseResult> result;

  void store(int count) { p.set_file("FILE.PRF", file_of(count)); }
  void browse(bool erase_mode = false) {
    const BrowsePurpose purpose = erase_mode ? BrowsePurpose::Erase : BrowsePurpose::Profiles;
    testing::run_script([&] { result = browser.browse_records(purpose); });
  }
  [[nodiscard]] std::string list_row(char letter) const { return p.text(4 + (letter - 'A'), 22, 27); }
  [[nodiscard]] std::vector<Tone> tones(std::initializer_list<Tone> t) const { return t; }
};

TEST_F(RecordBrowserTest, OpensOnTheFirstPageWithFrameLettersCounterAndPrompt) {
  store(11);
  browse();
  EXPECT_FALSE(result.has_value());
  EXPECT_FALSE(graph_unavailable) << "cleared on opening";
  EXPECT_EQ(testing::dump(p, 2, 16, 16, 51),
            "              Page  01              \n"
            "+----------------------------------+\n"
            "|  A: R Person1         F 42 INTJ  |\n"
            "|  B: R Person2         M 7  INTJ  |\n"
            "|  C: R Person3         F 42 INTJ  |\n"
            "|  D: R Person4         M 7  INTJ  |\n"
            "|  E: R Person5         F 42 INTJ  |\n"
            "|  F: R Person6         M 7  INTJ  |\n"
            "|  G: R Person7         F 42 INTJ  |\n"
            "|  H: R Person8         M 7  INTJ  |\n"
            "|  I: R Person9         F 42 INTJ  |\n"
            "|  J: R Person10        M 7  INTJ  |\n"
            "+----------------------------------+\n"
            "                                    \n"
            "  Press Z to view ANY of the TYPES  ");
  EXPECT_EQ(p.attr(3, 16), attr::Bright);
  EXPECT_EQ(p.attr(13, 51), attr::Bright);
  EXPECT_EQ(p.attr(4, 19), attr::Normal);
  EXPECT_EQ(p.attr(4, 22), attr::Normal);
  EXPECT_EQ(p.attr(16, 18), attr::Bright);
  EXPECT_EQ(p.text(5, 42, 2), "7 ") << "a one-digit age, then a space where its CR was";
  EXPECT_EQ(p.text(8, 69, 10), "Pgdn Page\x19");
  EXPECT_EQ(p.text(10, 69, 10), " A\x1aJ Pick ");
  EXPECT_EQ(p.text(11, 69, 10), "  Z  Any  ");
  EXPECT_EQ(console.help_topic, 19);
  EXPECT_EQ(p.locks_held(), 0);
}

TEST_F(RecordBrowserTest, EraseModeShowsItsPromptAndHelpTopic) {
  store(2);
  browse(true);
  EXPECT_EQ(p.text(16, 16, 36), "Choose a record to PERMANENTLY ERASE");
  EXPECT_EQ(p.attr(16, 16), attr::Bright);
  EXPECT_EQ(console.help_topic, 27);
}

TEST_F(RecordBrowserTest, SecondPageHoldsRecordElevenAndTheRestAreEmpty) {
  store(11);
  p.key(kPgDn);
  for (char letter = 'B'; letter <= 'J'; ++letter) p.key(letter).key(' ');
  browse();
  EXPECT_EQ(p.text(2, 30, 8), "Page  02");
  EXPECT_EQ(list_row('A'), "R Person11        F 42 INTJ");
  for (char letter = 'B'; letter <= 'J'; ++letter) EXPECT_EQ(list_row(letter), std::string(27, ' ')) << letter;
  EXPECT_EQ(p.tones().size(), 10u) << "the click, then a beep for each of B to J";
  EXPECT_EQ(p.tones().front(), kClickTone);
  EXPECT_FALSE(result.has_value()) << "no letter past the records picks";
  EXPECT_EQ(browser.page_index(), 1);
  EXPECT_EQ(p.text(7, 69, 10), "Pgup Page\x18");
  EXPECT_EQ(p.text(8, 69, 10), "Pgdn Page\x19");

  p.key(kPgDn).key('c');
  browse();
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(p.text(7, 8, 53), kFileEmpty) << "the message stays until a key";
  EXPECT_EQ(console.help_topic, 21);
}

TEST_F(RecordBrowserTest, EmptyFileListsBlankPagesAndEveryLetterIsEmpty) {
  for (const bool missing : {false, true}) {
    ScriptedPlatform fresh;
    Console c{fresh.platform()};
    DocumentBuffer b;
    RecordFile r{fresh, b};
    bool graph_flag = false;
    testing::GraphFlag flag{graph_flag};
    RecordBrowser empty{c, r, current, flag};
    if (!missing) fresh.set_file("FILE.PRF", file_of(0));
    for (char letter : std::string("aBcDeFgHiJ")) fresh.key(letter).key(' ');
    for (int i = 0; i < 24; ++i) fresh.key(kPgDn);
    testing::run_script([&] { result = empty.browse_records(); });
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(std::count(fresh.tones().begin(), fresh.tones().end(), kBeepTone), 10) << missing;
    EXPECT_EQ(fresh.text(2, 30, 8), "Page  25") << "every page can be reached";
    for (int row = 4; row <= 13; ++row) EXPECT_EQ(fresh.text(row, 22, 27), std::string(27, ' ')) << row;
    EXPECT_EQ(fresh.file("FILE.PRF") == nullptr, missing) << "nothing is written";
  }
}

TEST_F(RecordBrowserTest, PagingStopsAtBothEndsWithClickAndWrongKeyCue) {
  store(250);
  p.key(kPgUp);
  browse();
  EXPECT_EQ(p.tones(), tones({kClickTone, kBeepTone}));
  EXPECT_EQ(p.attr(8, 69), attr::Blinking) << "the key names blink";
  EXPECT_EQ(browser.page_index(), 0);
  EXPECT_EQ(p.text(2, 36, 2), "01");

  for (int i = 0; i < 25; ++i) p.key(kPgDn);
  browse();
  EXPECT_EQ(browser.page_index(), 24);
  EXPECT_EQ(p.text(2, 30, 8), "Page  25");
  EXPECT_EQ(list_row('A'), "R Person241       F 42 INTJ");
  EXPECT_EQ(list_row('J'), "R Person250       M 7  INTJ");
  const std::vector<Tone> last(p.tones().end() - 3, p.tones().end());
  EXPECT_EQ(last, tones({kClickTone, kClickTone, kBeepTone})) << "the last PgDn clicks, then is refused";
  EXPECT_EQ(p.text(7, 69, 5), "Pgup ");
  EXPECT_EQ(p.attr(7, 69), attr::Blinking);
  EXPECT_EQ(p.text(8, 69, 10), std::string(10, ' ')) << "the panel was cleared for the last page";

  for (int i = 0; i < 24; ++i) p.key(kPgDn);
  p.key(kPgUp);
  browse();
  EXPECT_EQ(p.text(2, 36, 2), "24");
  EXPECT_EQ(p.text(7, 69, 10), "Pgup Page\x18");
  EXPECT_EQ(p.text(8, 69, 10), "Pgdn Page\x19") << "back from the last page, both paging keys show";
}

TEST_F(RecordBrowserTest, PickInNormalModeTakesTheRecordShowsTheNameAndClears) {
  store(11);
  p.key(kPgDn).key('a');
  browse();
  ASSERT_EQ(result, BrowseResult::RecordChosen);
  EXPECT_EQ(browser.chosen_slot(), 11);
  EXPECT_EQ(current, listed(11));
  const std::string name = std::string(field_text(listed(11).first_name)) + " Person11";
  EXPECT_NE(p.row_text(21).find(name), std::string::npos) << p.row_text(21);
  for (int row = 1; row <= 17; ++row) EXPECT_EQ(p.text(row, 2, 65), std::string(65, ' ')) << row;
  EXPECT_EQ(p.text(10, 69, 10), std::string(10, ' '));
}

TEST_F(RecordBrowserTest, PickInEraseModeLeavesTheScreenAndTheNameLine) {
  store(5);
  p.key('C');
  browse(true);
  ASSERT_EQ(result, BrowseResult::RecordChosen);
  EXPECT_EQ(browser.chosen_slot(), 3);
  EXPECT_EQ(current, listed(3));
  EXPECT_EQ(list_row('C'), "R Person3         F 42 INTJ");
  EXPECT_EQ(p.row_text(21).find("Person3"), std::string::npos);
}

TEST_F(RecordBrowserTest, ZLeadsToAnyTypeButIsRefusedInEraseMode) {
  store(3);
  p.key('z');
  browse();
  EXPECT_EQ(result, BrowseResult::AnyType);
  EXPECT_TRUE(graph_unavailable);
  EXPECT_EQ(current, AssessmentRecord::start_values()) << "the current record is unchanged";
  EXPECT_EQ(p.text(4, 22, 10), std::string(10, ' '));

  result.reset();
  p.key('Z');
  browse(true);
  EXPECT_FALSE(result.has_value());
  EXPECT_FALSE(graph_unavailable);
  EXPECT_EQ(p.text(7, 8, 53), "    The Z option is not available...Press any key    ");
  EXPECT_EQ(p.tones().back(), kBeepTone);

  p.key('Z').key('x').key(kPgDn);
  browse(true);
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(p.text(2, 36, 2), "02") << "any key closes the message and the browser waits on";
  EXPECT_EQ(list_row('A'), std::string(27, ' '));
  EXPECT_EQ(p.text(4, 16, 6), "\xb3  A: ");
}

TEST_F(RecordBrowserTest, EscCancelsAndOtherKeysGetTheWrongKeyCue) {
  store(3);
  const Key refused[] = {Key{'K', 0x25}, Key{'y', 0x15}, Key{'5', 0x06}, Key{0, scan::Home}, Key{0, scan::End},
                         Key{0, scan::Up}, Key{0, scan::Down}, Key{'\r', scan::Enter}};
  for (Key key : refused) p.key(key);
  p.key(kEsc);
  browse();
  EXPECT_EQ(result, BrowseResult::Cancelled);
  EXPECT_EQ(std::count(p.tones().begin(), p.tones().end(), kBeepTone), std::ssize(refused));
  EXPECT_EQ(p.text(4, 22, 10), std::string(10, ' ')) << "Esc clears the work area";
  EXPECT_EQ(p.text(10, 69, 10), std::string(10, ' '));
  EXPECT_EQ(current, AssessmentRecord::start_values());
}

TEST_F(RecordBrowserTest, AFileThatCannotBeReadIsReportedAndNotOpened) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    bool unreadable;
    std::string_view message;
  };
  std::vector<std::uint8_t> above_limit = file_of(3);
  above_limit[0] = 251;
  const std::vector<std::uint8_t> whole = file_of(5);
  const std::vector<std::uint8_t> cut_off(whole.begin(), whole.begin() + 200);
  for (const Case& c : {Case{"count 251", above_limit, false, record_message(RecordAction::Load, RecordStatus::Damaged)},
                        Case{"cut off", cut_off, false, record_message(RecordAction::Load, RecordStatus::Damaged)},
                        Case{"unreadable", file_of(3), true,
                             record_message(RecordAction::Load, RecordStatus::Unreadable)}}) {
    ScriptedPlatform fresh;
    Console con{fresh.platform()};
    DocumentBuffer b;
    RecordFile r{fresh, b};
    bool graph_flag = true;
    testing::GraphFlag flag{graph_flag};
    RecordBrowser failing{con, r, current, flag};
    fresh.set_file("FILE.PRF", c.file);
    if (c.unreadable)
      for (int nth : {1, 2}) fresh.fail_file_call(FileCall::OpenRead, nth, FileError::NoPermission);
    std::optional<BrowseResult> got;
    testing::run_script([&] { got = failing.browse_records(); });
    EXPECT_EQ(fresh.text(7, 8, 53), c.message) << c.what;
    EXPECT_EQ(fresh.text(3, 16, 3), "   ") << c.what << ": no list behind the message";
    fresh.key(' ');
    testing::run_script([&] { got = failing.browse_records(); });
    // The second call reads the file again: closing the first message ends it.
    EXPECT_EQ(got, BrowseResult::Cancelled) << c.what;
    EXPECT_EQ(*fresh.file("FILE.PRF"), c.file) << c.what << ": nothing written";
  }
}

}  // namespace
}  // namespace temperix
