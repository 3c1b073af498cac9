// One person's whole use of the program, on a pseudo-terminal, from the title
// screen to the quit question, with the record file and the print output
// checked after every change.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "run_directory.h"
#include "terminal_pty_session.h"

namespace temperix {
namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 10s;
// The scoring counts one answer per clock tick, about four seconds in all.
constexpr auto kScoringPatience = 20s;

auto showing(std::string_view text) {
  return [text](const VtermScreen& s) { return s.shows(text); };
}
int cells_of(std::string_view utf8) {
  int cells = 0;
  for (const char c : utf8) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return cells;
}
auto at(int row, int column, std::string_view text) {
  return [=](const VtermScreen& s) { return s.text(row, column, cells_of(text)) == text; };
}
// Whether a library is mapped into the running program.
bool maps_hold(pid_t pid, std::string_view library) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(library) != std::string::npos) return true;
  return false;
}

// The answers that make an ENTP: A counts E, S, T and J; B counts I, N, F, P.
char planned_answer(int question) {
  switch ((question - 1) % 7) {
    case 0: return 'A';       // E
    case 1: case 2: return 'B';  // N
    case 3: case 4: return 'A';  // T
    default: return 'B';         // P
  }
}

const StoredRecord kEarlierRecord{"John", "Smith", "41", "M", "INTJ", "INTJ", "INTJ", 1, {2, 8, 5, 15, 14, 6, 4, 16}};
// Question 5 (a T question) is skipped.
const StoredRecord kNewRecord{"Anna", "Miller", "34", "F", "ENTP", "ENTP", "ENTP", 4, {10, 0, 0, 20, 19, 0, 20, 0}};

// A record as the browser lists it: 27 characters from column 22.
std::string list_line(const StoredRecord& r) {
  std::string line(27, ' ');
  line.replace(0, 1, r.first_name.substr(0, 1));
  line.replace(2, r.last_name.size(), r.last_name);
  line.replace(18, 1, r.sex);
  line.replace(20, r.age.size(), r.age);
  line.replace(23, 4, r.shown_type);
  return line;
}

std::vector<std::string> lines_of(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      lines.push_back(line);
      line.clear();
      ++i;
    } else {
      line.push_back(static_cast<char>(bytes[i]));
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class WholeLife : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.write_file("PRINTER.INT", continuous_paper_setup());
    run_.write_file("FILE.PRF", record_file_image({kEarlierRecord}));
    // Private, as the program makes it; printed files take its mode.
    std::filesystem::permissions(run_.path() / "FILE.PRF",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // No spooler to be found: the print goes to LPT1.TXT, which the person
    // made to have text, or else to a PDF file in printed/.
    run_.write_file("LPT1.TXT", {});
    session_ = std::make_unique<PtySession>(
        TEMPERIX_BINARY, run_.path().string(),
        std::vector<std::string>{"CUPS_SERVER=/nonexistent/socket", "HOME=" + run_.path().string()});
    ASSERT_TRUE(session_->running());
  }

  PtySession& session() { return *session_; }
  std::string dump() const { return session_->screen().dump(); }

  // The record file as the program left it, once it holds `count` records.
  std::vector<std::uint8_t> record_file_with(std::uint16_t count) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::vector<std::uint8_t> image = run_.read_file("FILE.PRF");
    while (stored_count(image) != count && std::chrono::steady_clock::now() < deadline) {
      session_->read_for(20ms);
      image = run_.read_file("FILE.PRF");
    }
    return image;
  }

  RunDirectory run_{TEMPERIX_DATA_DIR};
  std::unique_ptr<PtySession> session_;
};

#define AWAIT(condition) ASSERT_TRUE(session().wait_for((condition), kPatience)) << dump()
#define AWAIT_TEXT(text) AWAIT(showing(text))

TEST_F(WholeLife, FromTitleScreenToQuitting) {
  // Title screen.
  AWAIT(at(16, 27, " PRESS ANY KEY "));
  EXPECT_TRUE(session().screen().shows("Version 1.1"));
  session().send("x");
  AWAIT(at(2, 29, " MAIN MENU "));
  EXPECT_EQ(session().screen().text(7, 27, 14), " A: Assessment");
  EXPECT_EQ(session().screen().text(11, 27, 11), " C: Records");

  // Personal data.
  session().send("a");
  AWAIT_TEXT("FIRST NAME");
  session().send("Anna\r");
  AWAIT_TEXT("LAST NAME");
  session().send("Miller\r");
  AWAIT_TEXT("AGE");
  session().send("34\r");
  AWAIT_TEXT("SEX (M/F)");
  session().send("f\r");
  AWAIT_TEXT("Is this correct?");
  session().send("y");
  AWAIT_TEXT("Anna Miller");
  session().send("\r");

  // The questions, with a review, a skip and a question's own help.
  for (int q = 1; q <= 70; ++q) {
    const std::string heading = "Question " + std::to_string(q) + " ";
    ASSERT_TRUE(session().wait_for(showing(heading), kPatience)) << q << "\n" << dump();
    if (q == 2) {
      session().send("A");  // changed in the review below
      continue;
    }
    if (q == 3) {
      session().send("u");
      AWAIT_TEXT("Question 2 ");
      AWAIT(at(16, 32, "│ A │"));
      session().send("b");
      AWAIT(showing("Question 3 "));
      EXPECT_FALSE(session().screen().shows("│ B │")) << dump();
    }
    if (q == 4) {
      session().send("m");
      AWAIT(showing("ESC"));
      session().send("\x1b");
      AWAIT([](const VtermScreen& s) { return !s.shows("ESC") && s.shows("Question 4 "); });
    }
    session().send(q == 5 ? "s" : std::string(1, planned_answer(q)));
  }
  AWAIT_TEXT("A: Save Assessment");
  session().send("a");

  // First result screen: the counting, then the type band.
  ASSERT_TRUE(session().wait_for(at(2, 15, " E N T P "), kScoringPatience)) << dump();
  EXPECT_EQ(session().screen().text(3, 6, 25), "Functions    N  Times   %");
  EXPECT_EQ(session().screen().text(5, 5, 11), "Extroverted");
  EXPECT_EQ(session().screen().text(5, 19, 2), "10");
  EXPECT_EQ(session().screen().text(11, 19, 2), "19");
  EXPECT_EQ(session().screen().text(12, 19, 2), "  ");  // no F answer: cells stay blank
  {
    const auto image = record_file_with(2);
    ASSERT_EQ(image.size(), kRecordFileBytes);
    EXPECT_EQ(stored_count(image), 2);
    EXPECT_EQ(record_in_slot(image, 1), kEarlierRecord);
    EXPECT_EQ(record_in_slot(image, 2), kNewRecord);
    EXPECT_TRUE(slot_is_blank(image, 3));
  }

  // Second result screen.
  session().send("\r");
  AWAIT_TEXT("NT = Promethean Temperament");
  EXPECT_TRUE(session().screen().shows("ENTP Inventor  (5% of pop.)")) << dump();
  EXPECT_TRUE(session().screen().row_text(4).find("Thinking") != std::string::npos) << dump();

  // Profile choices for the new record.
  session().send("\r");
  AWAIT_TEXT("A: View ENTP Profiles");
  EXPECT_TRUE(session().screen().shows("B: View NT Profiles")) << dump();
  EXPECT_TRUE(session().screen().shows("View - Print - Graph")) << dump();
  EXPECT_EQ(session().screen().text(20, 31, 7), "E N T P");

  // The type profile: index page, one page, back.
  session().send("a");
  AWAIT_TEXT("Profile of the ENTP type");
  EXPECT_TRUE(session().screen().shows("Profile Choices")) << dump();
  session().send("a");
  AWAIT(at(22, 2, "ENTP - Overview"));
  session().send("\x1b");
  AWAIT_TEXT("Profile of the ENTP type");
  session().send("\x1b");
  AWAIT_TEXT("A: View ENTP Profiles");

  // The temperament profile.
  session().send("b");
  AWAIT_TEXT("The NT temperament");
  session().send("a");
  AWAIT(at(22, 2, "NT - Core Needs and Values"));
  EXPECT_EQ(session().screen().text(1, 0, 1), "╫") << dump();  // a long page's position marker
  session().send("\x1b");
  AWAIT_TEXT("Profile Choices");
  EXPECT_EQ(session().screen().text(1, 0, 1), "║") << dump();
  session().send("\x1b");
  AWAIT_TEXT("A: View ENTP Profiles");

  // Printing the type profile into LPT1.TXT: no paper to ask for.
  session().send("c");
  AWAIT_TEXT("sheets to the text file");
  EXPECT_TRUE(session().screen().shows("LPT1.TXT")) << dump();
  EXPECT_FALSE(session().screen().shows("Prepare PAPER")) << dump();
  session().send(" ");
  AWAIT([](const VtermScreen& s) { return s.shows("C: Print ENTP Profiles") && !s.shows("LPT1.TXT"); });
  {
    const auto printed = run_.read_file("LPT1.TXT");
    ASSERT_FALSE(printed.empty());
    for (const std::uint8_t byte : printed)
      ASSERT_TRUE(byte == '\r' || byte == '\n' || (byte >= 0x20 && byte <= 0x7E)) << static_cast<int>(byte);
    const std::vector<std::string> lines = lines_of(printed);
    ASSERT_GE(lines.size(), 66U);
    EXPECT_EQ(lines.size() % 66, 0U) << lines.size();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], "") << i;
    EXPECT_EQ(lines[4], "       Name: Anna Miller");
    EXPECT_EQ(lines[5], "       Type: ENTP");
    EXPECT_EQ(lines[6], "        Age: 34");
    EXPECT_EQ(lines[7], "        Sex: F");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], "       ENTP - Overview");
    for (std::size_t sheet = 0; sheet < lines.size() / 66; ++sheet) {
      const std::size_t first = sheet * 66;
      for (std::size_t i = 59; i < 63; ++i) EXPECT_EQ(lines[first + i], "") << sheet << ' ' << i;
      const std::string& footer = lines[first + 63];
      EXPECT_TRUE(footer.size() > 16 && footer.starts_with(std::string(16, ' ')) && footer[16] != ' ')
          << sheet << " '" << footer << "'";
      EXPECT_EQ(lines[first + 64], "") << sheet;
      EXPECT_EQ(lines[first + 65], "") << sheet;
      if (sheet > 0) {
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(lines[first + i], "") << sheet << ' ' << i;
      }
    }
  }

  // The graph screen.
  session().send("e");
  AWAIT_TEXT("ENTP Inventor  (5% of pop.)");
  EXPECT_TRUE(session().screen().shows("E I   S N   T F   P J")) << dump();
  session().send("\r");
  AWAIT_TEXT("A: View ENTP Profiles");
  session().send("\x1b");
  AWAIT(at(2, 29, " MAIN MENU "));

  // The record browser and a pick: the earlier record.
  session().send("b");
  AWAIT_TEXT("Press Z to view ANY of the TYPES");
  EXPECT_TRUE(session().screen().shows("Page  01")) << dump();
  EXPECT_EQ(session().screen().text(4, 22, 27), list_line(kEarlierRecord));
  EXPECT_EQ(session().screen().text(5, 22, 27), list_line(kNewRecord));
  session().send("a");
  AWAIT_TEXT("A: View INTJ Profiles");
  EXPECT_TRUE(session().screen().shows("John Smith")) << dump();
  session().send("e");
  AWAIT_TEXT("INTJ Scientist  (1% of pop.)");
  session().send("\r");
  AWAIT_TEXT("A: View INTJ Profiles");
  session().send("\x1b");
  AWAIT(at(2, 29, " MAIN MENU "));

  // The type chooser, reached with Z: a type without a person has no graph.
  session().send("b");
  AWAIT_TEXT("Press Z to view ANY of the TYPES");
  session().send("z");
  AWAIT_TEXT("P: ESFP");
  session().send("p");
  AWAIT_TEXT("A: View ESFP Profiles");
  EXPECT_TRUE(session().screen().shows("B: View SP Profiles")) << dump();
  session().send("e");
  AWAIT_TEXT("Graph NOT available...Press any key");
  session().send("x");
  AWAIT([](const VtermScreen& s) { return !s.shows("Graph NOT available") && s.shows("E: View Assessment Graph"); });
  // Without the text file, a PDF file of one's own.
  std::filesystem::remove(run_.path() / "LPT1.TXT");
  session().send("d");
  if (TEMPERIX_MAKES_PDF == 0) {
    AWAIT_TEXT("built without PDF files");
  } else {
    AWAIT_TEXT("printed/ANONYMOUS-SP-");  // no person: named after the profile
    EXPECT_TRUE(session().screen().shows("Printed")) << dump();
  }
  session().send(" ");
  AWAIT([](const VtermScreen& s) { return !s.shows("printed") && s.shows("D: Print SP Profiles"); });
  if (TEMPERIX_MAKES_PDF != 0) {
    std::vector<std::filesystem::path> pdfs;
    for (const auto& entry : std::filesystem::directory_iterator(run_.path() / "printed")) pdfs.push_back(entry.path());
    ASSERT_EQ(pdfs.size(), 1U);
    EXPECT_TRUE(pdfs[0].filename().string().starts_with("ANONYMOUS-SP-")) << pdfs[0];
    EXPECT_EQ(std::filesystem::status(pdfs[0]).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::vector<std::uint8_t> pdf = run_.read_file("printed/" + pdfs[0].filename().string());
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(5, pdf.size()))),
              "%PDF-");
  }
  session().send("\x1b");
  AWAIT(at(2, 29, " MAIN MENU "));
  // Neither print found a spooler to ask, and the PDF's library went with its job.
  EXPECT_FALSE(maps_hold(session().pid(), "/libcups.so"));
  EXPECT_FALSE(maps_hold(session().pid(), "/libhpdf"));
  EXPECT_EQ(stored_count(run_.read_file("FILE.PRF")), 2);

  // Erasing one record: the later one moves down into its slot.
  session().send("c");
  AWAIT_TEXT("A: Erase a Record");
  session().send("a");
  AWAIT_TEXT("Choose a record to PERMANENTLY ERASE");
  session().send("a");
  AWAIT_TEXT("Erase (Y/N) J Smith");
  session().send("y");
  AWAIT(at(4, 22, list_line(kNewRecord)));
  {
    const auto image = record_file_with(1);
    ASSERT_EQ(image.size(), kRecordFileBytes);
    EXPECT_EQ(stored_count(image), 1);
    EXPECT_EQ(record_in_slot(image, 1), kNewRecord);
    EXPECT_TRUE(slot_is_blank(image, 2));
  }
  EXPECT_EQ(session().screen().text(5, 22, 27), std::string(27, ' '));
  session().send("\x1b");
  AWAIT_TEXT("B: Erase ALL Records");

  // Erasing all.
  session().send("b");
  AWAIT_TEXT("PERMANENTLY Erase ALL Records? (Y/N)");
  session().send("y");
  AWAIT_TEXT("Are you SURE you want to ERASE ALL records? (Y/N)");
  session().send("y");
  AWAIT(at(2, 29, " MAIN MENU "));
  {
    const auto image = record_file_with(0);
    ASSERT_EQ(image.size(), kRecordFileBytes);
    EXPECT_EQ(stored_count(image), 0);
    for (std::size_t s = 1; s <= 253; ++s) ASSERT_TRUE(slot_is_blank(image, s)) << s;
  }

  // Quitting.
  session().send("\x1b");
  AWAIT_TEXT("Do you want to QUIT now?");
  session().send("y");
  const auto status = session().wait_exit(kPatience);
  ASSERT_TRUE(status.has_value()) << dump();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_FALSE(session().screen().alternate_screen());
  EXPECT_TRUE(session().screen().cursor_visible());
}

}  // namespace
}  // namespace temperix
