#include <array>
#include <functional>

#include "model/document_names.h"
#include "printing_fixture.h"
#include "support/shipped_files.h"

namespace temperix {
namespace {

using testing::kIndent;
using testing::person_header;
using testing::printed_lines;
using testing::sheet;
using testing::sheets;
using testing::operator+;

struct SheetCase {
  const char* name;
  std::vector<std::string> pages;
  std::function<void(PrinterSetup&, AssessmentRecord&)> change;
  // Everything the printer should get, from the set-up the case made.
  std::function<std::string(const PrinterSetup&)> expected;
  int paper_prompts;
};

using Layout = PrinterSetup;
using Record = AssessmentRecord;
void no_change(Layout&, Record&) {}

std::string sixty_lines_page() { return testing::numbered_lines(1, 60) + "\x01\x05"; }

// The indent after a page's last line end goes out before the print end is
// seen, so a sheet ending the document carries it on its last text line.
const std::vector<std::string> kTrailingIndent{kIndent};

struct PrintedSheets : ::testing::Test, testing::PrintJob {};

TEST(PrintedSheetLayout, SheetsAsTheSetUpLaysThemOut) {
  using Lines = std::vector<std::string>;
  const SheetCase cases[] = {
      {"sixty lines: fifty on sheet 1 after the header, ten on sheet 2",
       {sixty_lines_page()}, no_change,
       [](const Layout& s) {
         return sheets(s, {person_header() + printed_lines(1, 50), printed_lines(51, 60) + kTrailingIndent});
       },
       2},
      {"a print end right after a sheet break: a sheet of margins and footer",
       {testing::numbered_lines(1, 50) + "\x01\x05"}, no_change,
       [](const Layout& s) { return sheets(s, {person_header() + printed_lines(1, 50), kTrailingIndent}); },
       2},
      {"continuous paper: no prompt between sheets",
       {sixty_lines_page()}, [](Layout& s, Record&) { s.bytes[0] = 0; },
       [](const Layout& s) {
         return sheets(s, {person_header() + printed_lines(1, 50), printed_lines(51, 60) + kTrailingIndent});
       },
       1},
      {"line_feed 2: CR alone ends a line",
       {"one\r\ntwo\r\n\x01\x05"}, [](Layout& s, Record&) { s.bytes[3] = 2; },
       [](const Layout& s) { return sheets(s, {person_header() + Lines{kIndent + "one", kIndent + "two", kIndent}}); },
       1},
      {"an anonymous record: labels and blanks, and a footer of the profile alone",
       {"one\r\x01\x05"},
       [](Layout&, Record& r) {
         set_field_text(r.first_name, "            ");
         set_field_text(r.last_name, "            ");
         set_field_text(r.age, "  ");
         set_field_text(r.sex, " ");
         set_field_text(r.shown_type, "    ");
       },
       [](const Layout& s) {
         return sheets(s,
                       {{kIndent + "Name: " + std::string(25, ' '), kIndent + "Type:     ", kIndent + " Age:   ",
                         kIndent + " Sex:  ", "", kIndent + "one", kIndent}},
                       "INTJ profile");
       },
       1},
      {"highlights, codes and line feeds are not printed; empty lines get no indent",
       {"a\x11xy\x11" "b\x02" "c\x04" "d\x06" "e\x13" "f\xc1\x7f\x14\r\r\n\r\x01\x05"}, no_change,
       [](const Layout& s) { return sheets(s, {person_header() + Lines{kIndent + "abcdefA\x14", "", "", kIndent}}); },
       1},
      {"each page ends with an empty line, also one whose last line has no line end",
       {"one\r\ntwo\x05", "Three\r\n\x05", "four\r\n\x01 never\x05"}, no_change,
       [](const Layout& s) {
         return sheets(s, {person_header() + Lines{kIndent + "one", kIndent + "two", "", kIndent + "Three", "",
                                                   kIndent + "four", kIndent}});
       },
       1},
      {"a page's empty line on a sheet's last body line",
       {testing::numbered_lines(1, 49) + "\x05", "Title\r\n\x01\x05"}, no_change,
       [](const Layout& s) {
         return sheets(s, {person_header() + printed_lines(1, 49) + Lines{""}, Lines{kIndent + "Title", kIndent}});
       },
       2},
      {"no empty line at the head of a sheet",
       {testing::numbered_lines(1, 50) + "\x05", "Title\r\n\x01\x05"}, no_change,
       [](const Layout& s) {
         return sheets(s, {person_header() + printed_lines(1, 50), Lines{kIndent + "Title", kIndent}});
       },
       2},
      {"without a print end the job ends after the last page",
       {"one\r\n\x05", "two\x05"}, no_change,
       [](const Layout& s) {
         return sheets(s, {person_header() + Lines{kIndent + "one", "", kIndent + "two", ""} + kTrailingIndent});
       },
       1},
      {"control bytes of a stored name never reach the printer",
       {"one\r\x01\x05"},
       [](Layout&, Record& r) {
         set_field_text(r.first_name, "A\x7f" "da\x07");
         set_field_text(r.last_name, "\x1b[2J\x1b" "E\x0c\x1b&l0H");
         set_field_text(r.age, "\x0c");
       },
       [](const Layout& s) {
         return sheets(s, {Lines{kIndent + "Name: Ada [2JE&l0H", kIndent + "Type: INTJ", kIndent + " Age: ",
                                 kIndent + " Sex: F", "", kIndent + "one", kIndent}},
                       "JELH  INTJ");
       },
       1},
      {"margins, body and indent from the set-up",
       {testing::numbered_lines(1, 12) + "\x01\x05"},
       [](Layout& s, Record&) { s.bytes = {0, 0, 0, 1, 12, 2, 0x37, 1, 3}; },
       [](const Layout& s) {
         const std::string three(3, ' ');
         const Lines header{three + "Name: Ada Quill", three + "Type: INTJ", three + " Age: 35", three + " Sex: F", ""};
         return sheets(s, {header + printed_lines(1, 5, three), printed_lines(6, 12, three) + Lines{three}});
       },
       1},
  };
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::PrintJob t;
    t.set_profile(c.pages);
    c.change(t.setup, t.record);
    for (int i = 0; i < c.paper_prompts; ++i) t.answer(testing::kEnterKey);
    t.close_report();
    t.print();
    EXPECT_TRUE(t.returned) << "a paper prompt more than expected";
    const std::string expected = c.expected(t.setup);
    EXPECT_EQ(t.p.printed_text(), expected);
    std::size_t footers = 0;
    for (auto at = expected.find(" of "); at != std::string::npos; at = expected.find(" of ", at + 1)) ++footers;
    EXPECT_EQ(static_cast<std::size_t>(t.p.sheets_ended()), footers) << "each sheet's end is told";
    EXPECT_EQ(t.p.jobs_begun(), 1);
    EXPECT_EQ(t.p.jobs_ended(), 1);
    EXPECT_EQ(t.p.jobs_abandoned(), 0);
  }
}

// Every shipped profile, printed: the sheets their footers count, each of 66
// lines, and each page's title parted from the page before by an empty line
// (or by the top margin of its sheet).
TEST(PrintedSheetLayout, ShippedProfilesCountTheirSheetsAndPartTheirPages) {
  constexpr std::size_t kSheetLines = 66;
  constexpr std::size_t kFirstBodyLine = 5;
  for (std::uint16_t index = document_index::FirstType; index <= document_index::LastDocument; ++index) {
    const std::string name(kDocumentNameTable[index]);
    SCOPED_TRACE(name);
    testing::PrintJob t;
    testing::load_shipped_files(t.p, TEMPERIX_DATA_DIR);
    t.record.document_index = index;
    t.setup.bytes[0] = 0;  // continuous paper: one prompt
    t.answer(testing::kEnterKey);
    t.print();

    const std::string printed = t.p.printed_text();
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = printed.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(printed.substr(at, end - at));
    const auto sheets = static_cast<std::size_t>(t.p.sheets_ended());
    ASSERT_GT(sheets, 1u);
    ASSERT_EQ(lines.size(), sheets * kSheetLines);
    for (std::size_t k = 0; k < sheets; ++k) {
      const std::string& foot = lines[k * kSheetLines + 63];
      EXPECT_NE(foot.find("sheet " + std::to_string(k + 1) + " of " + std::to_string(sheets) + "  "), std::string::npos)
          << foot;
    }

    // The titles: each page's first line, pages 2 to the one of the print end.
    const std::vector<std::uint8_t> bytes = testing::shipped_file(TEMPERIX_DATA_DIR, name);
    const std::string raw(bytes.begin(), bytes.end());
    const std::size_t print_end = raw.find('\x01');
    std::size_t titles = 0;
    for (std::size_t mark = raw.find('\x17', raw.find('\x17', raw.find('\x17') + 1) + 1);
         mark != std::string::npos && mark < print_end; mark = raw.find('\x17', mark + 1)) {
      const std::string title = kIndent + raw.substr(mark + 1, raw.find('\r', mark) - mark - 1);
      const auto at = std::find(lines.begin(), lines.end(), title);
      ASSERT_NE(at, lines.end()) << title;
      const auto i = static_cast<std::size_t>(at - lines.begin());
      EXPECT_TRUE(i % kSheetLines + 1 == kFirstBodyLine || lines[i - 1].empty()) << title << " runs on";
      ++titles;
    }
    EXPECT_GT(titles, 4u);
  }
}

// The data tool checks where headings fall on the built-in set-up's sheets.
TEST(PrintedSheetLayout, TheDataToolKnowsTheBuiltInSheet) {
  const SheetBody body = sheet_body(PrinterSetup{});
  EXPECT_EQ(body.first_line, kBuiltInSheetBody.first_line);
  EXPECT_EQ(body.last_line, kBuiltInSheetBody.last_line);
  EXPECT_EQ(body.header_lines, kBuiltInSheetBody.header_lines);
}

// A loose sheet says whose it is, which of how many, and when; the name
// gives way where the rest would not fit.
TEST(SheetFooterText, WhoseSheetWhichAndWhen) {
  const struct {
    std::string_view last_name;
    std::string_view shown_type;
    std::string_view letters;
    CalendarDate date;
    std::uint16_t sheets;
    std::uint16_t sheet;
    std::string_view notice;
  } cases[] = {
      {"Smith", "ESTJ", "ESTJ", {2026, 12, 21}, 6, 2, "SMITH  ESTJ  sheet 2 of 6  21 Dec 2026"},
      {"M\x81ller", "INTJ", "NT", {2027, 1, 5}, 3, 3, "M\x9aLLER  NT  sheet 3 of 3  5 Jan 2027"},  // MÜLLER
      {"Garc\xa1" "a", "ESFJ", "ESFJ", {2026, 6, 30}, 1, 1, "GARCIA  ESFJ  sheet 1 of 1  30 Jun 2026"},  // no Í
      {"van Dyke", "ISFP", "SP", {2026, 2, 1}, 2, 1, "VAN DYKE  SP  sheet 1 of 2  1 Feb 2026"},
      {"Strau\x1b\xe1 ", "ENTP", "ENTP", {2026, 3, 9}, 4, 4, "STRAU\xe1  ENTP  sheet 4 of 4  9 Mar 2026"},
      {"            ", "    ", "ESTJ", {2026, 12, 21}, 6, 2, "ESTJ profile  sheet 2 of 6  21 Dec 2026"},
      {"Bartholomews", "INTJ", "INTJ", {2026, 12, 21}, 1200, 1000,
       "BARTHOLO  INTJ  sheet 1000 of 1200  21 Dec 2026"},
  };
  for (const auto& c : cases) {
    AssessmentRecord record = AssessmentRecord::start_values();
    set_field_text(record.last_name, c.last_name);
    set_field_text(record.shown_type, c.shown_type);
    SheetFooter footer;
    footer.build(record, c.letters, c.date, c.sheets);
    const auto line = footer.line(c.sheet);
    const std::string text(line.begin(), line.end());
    EXPECT_EQ(text, std::string(9, ' ') + std::string(c.notice)) << c.last_name;
    EXPECT_LE(text.size(), 56u);
  }
}

TEST_F(PrintedSheets, BetweenSheetsThePaperPromptCarriesTheWaitBanner) {
  set_profile({sixty_lines_page()});
  p.key(testing::kEnterKey);
  print();
  ASSERT_FALSE(returned);
  EXPECT_EQ(p.printed_text(), sheet(setup, person_header() + printed_lines(1, 50), testing::footer(1, 2)))
      << "one sheet, then the prompt";
  EXPECT_EQ(testing::dump(p, 3, 11, 19, 50),
            "    WAIT FOR PRINTER TO STOP    \n"
            "                                \n"
            "+------------------------------+\n"
            "|                              |\n"
            "|  Prepare PAPER for Printing  |\n"
            "|                              |\n"
            "|     Press ?-+ when ready     |\n"
            "|                              |\n"
            "+------------------------------+");
  EXPECT_EQ(p.attr(3, 22), 0x70);
  EXPECT_EQ(p.attr(7, 22), 0x0F);
  EXPECT_EQ(p.text(9, 69, 10), " \x11\xc4\xd9 Ready");
  EXPECT_EQ(console.help_topic, 18);
}

TEST_F(PrintedSheets, PrinterNumberOfTheSetUpIsUsed) {
  set_profile({"one\r\x01\x05"});
  setup.bytes[1] = 0x02;
  setup.bytes[2] = 0x01;
  p.key(testing::kEnterKey);
  print();
  EXPECT_EQ(p.printer_used(), 0x0102);
}

// A set-up whose sheets hold fewer than ten lines of text, or that takes
// more than twice the sheets of the built-in layout for the same profile,
// is refused with the alarm before any job begins; up to twice is printed.
TEST(PrintedSheetLayout, ASetUpOfTooManySheetsIsRefusedBeforeAnythingIsSent) {
  const struct {
    const char* what;
    std::array<std::uint8_t, 9> setup;
    int lines;  // of the profile; 60 take 2 sheets as built in
    std::string refusal;  // the message's second line; empty when it prints
  } cases[] = {
      {"the built-in layout", {1, 0, 0, 1, 59, 4, 55, 4, 7}, 60, ""},
      {"nine lines a sheet", {1, 0, 0, 1, 59, 50, 55, 4, 7}, 60, "leaves 9 lines of text a sheet, not 10 or more"},
      {"the body before the top margin", {1, 0, 0, 1, 0, 255, 55, 255, 7}, 60,
       "leaves 0 lines of text a sheet, not 10 or more"},
      {"fifteen lines a sheet: five sheets", {1, 0, 0, 1, 19, 4, 55, 4, 7}, 60,
       "would take 5 sheets for the 2 built in"},
      {"twenty-five lines a sheet: three sheets", {0, 0, 0, 1, 29, 4, 55, 4, 7}, 60, ""},
      {"ten lines a sheet of a short profile: two sheets", {0, 0, 0, 1, 14, 4, 55, 4, 7}, 9, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::PrintJob t;
    t.set_profile({testing::numbered_lines(1, c.lines) + "\x01\x05"});
    t.setup.bytes = c.setup;
    for (int i = 0; i < 6; ++i) t.answer(testing::kEnterKey);
    t.print();
    if (c.refusal.empty()) {
      EXPECT_EQ(t.p.jobs_ended(), 1);
      continue;
    }
    EXPECT_TRUE(t.returned);
    EXPECT_EQ(t.p.jobs_begun(), 0);
    EXPECT_TRUE(t.p.printed().empty());
    EXPECT_EQ(t.beeps(), 1);
  }
  // The message, while it is up.
  testing::PrintJob t;
  t.set_profile({testing::numbered_lines(1, 60) + "\x01\x05"});
  t.setup.bytes = {1, 0, 0, 1, 59, 50, 55, 4, 7};
  t.print();
  EXPECT_FALSE(t.returned);
  EXPECT_EQ(t.report_line(0), "Nothing was printed: the layout in PRINTER.INT");
  EXPECT_EQ(t.report_line(1), "leaves 9 lines of text a sheet, not 10 or more");
}

TEST_F(PrintedSheets, DocumentThatCannotBeLoadedSaysSoAndPrintsNothing) {
  p.key(testing::kEnterKey);
  print();
  EXPECT_TRUE(returned);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(p.jobs_begun(), 0);
  EXPECT_TRUE(p.printed().empty());
}

}  // namespace
}  // namespace temperix
