// The dialogs around a job follow where its sheets go: paper prompts for a
// printer fed by hand, one prompt naming a print queue, none for a file, and
// a message at the end saying where the sheets went.
#include "printing_fixture.h"
#include "model/document_names.h"

namespace temperix {
namespace {

using testing::kEnterKey;
using testing::kEscKey;
using testing::operator+;

Key letter(char c) { return Key{static_cast<std::uint8_t>(c), us_scan_code(c)}; }

// Two sheets with the built-in single-sheet set-up.
struct TwoSheets : testing::PrintJob {
  explicit TwoSheets(PrintDestination destination, std::string name, std::string finished = {}) {
    set_profile({testing::numbered_lines(1, 60) + "\x01\x05"});
    p.set_print_target(destination, std::move(name), std::move(finished));
    full = testing::sheets(setup, {testing::person_header() + testing::printed_lines(1, 50),
                                   testing::printed_lines(51, 60) + std::vector<std::string>{testing::kIndent}});
  }
  std::string full;
};

TEST(DestinationFlow, PromptsAndTheClosingMessageSuitWhereTheSheetsGo) {
  struct Case {
    const char* name;
    PrintDestination destination;
    const char* place;
    const char* finished_place;
    std::vector<std::string> prompts;  // row 7 of the box at each key the job takes
    std::string first_line;
    std::string second_line;
  };
  const std::string paper = "Prepare PAPER for Printing";
  const Case cases[] = {
      {"a printer fed by hand: a prompt before each sheet", PrintDestination::Device, "/dev/usb/lp0", "",
       {paper, paper}, "Printed 2 sheets on the printer", "/dev/usb/lp0"},
      {"a print queue: one prompt that names it, none between sheets", PrintDestination::Spooler, "office-laser", "",
       {"  Print to office-laser   "}, "Sent 2 sheets to printer", "office-laser"},
      {"the text file the person made: no prompt", PrintDestination::TextFile, "LPT1.TXT", "", {},
       "Added 2 sheets to the text file", "LPT1.TXT"},
      {"a PDF file: no prompt, and its final name", PrintDestination::PdfFile, "printed",
       "printed/QUILL-INTJ-20261220-153000.pdf", {}, "Printed 2 sheets to", "printed/QUILL-INTJ-20261220-153000.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoSheets t(c.destination, c.place, c.finished_place);
    std::vector<std::string> seen;
    t.p.before_each_key = [&] { seen.push_back(t.p.text(7, 22, 26)); };
    for (std::size_t i = 0; i < c.prompts.size(); ++i) t.answer(kEnterKey);
    t.print();
    ASSERT_FALSE(t.returned) << "the message waits for a key";
    EXPECT_EQ(seen, c.prompts);
    EXPECT_EQ(t.p.printed_text(), t.full);
    EXPECT_EQ(t.p.jobs_ended(), 1);
    EXPECT_EQ(t.report_line(0), c.first_line);
    EXPECT_EQ(t.report_line(1), c.second_line);
    EXPECT_EQ(t.report_line(2), "Press any key");
    EXPECT_EQ(t.console.help_topic, 18);
    EXPECT_EQ(t.beeps(), 0);


    // Once more, to the end: F1 opens the message's help, any other key closes it.
    TwoSheets again(c.destination, c.place, c.finished_place);
    struct TopicOfHelp : HelpOpener {
      Console* console = nullptr;
      std::vector<std::uint16_t> topics;
      void open_help() override { topics.push_back(console->help_topic); }
    } help;
    help.console = &again.console;
    again.console.connect_help(help);
    for (std::size_t i = 0; i < c.prompts.size(); ++i) again.answer(kEnterKey);
    again.answer(Key{0, scan::F1});
    again.answer(letter('q'));
    again.print();
    EXPECT_TRUE(again.returned);
    EXPECT_EQ(help.topics, std::vector<std::uint16_t>{18});
    EXPECT_EQ(again.p.row_text(7).substr(8, 53), std::string(53, ' ')) << "what the message covered is back";
  }
}

TEST(DestinationFlow, AJobGivenUpSaysWhetherAnythingWasPrinted) {
  struct Case {
    const char* name;
    PrintDestination destination;
    const char* place;
    std::vector<Key> keys;  // after the job's first document byte
    bool stop_at_prompt;
    std::string first_line;
    std::string second_line;
  };
  const Key stop = letter('B');
  const Case cases[] = {
      {"at the paper prompt", PrintDestination::Device, "/dev/lp0", {}, true, "Printing given up:",
       "nothing was printed"},
      {"a printer had part of the job", PrintDestination::Device, "/dev/lp0", {stop}, false,
       "Printing given up: part of the job went to", "/dev/lp0"},
      {"a queue takes a job whole", PrintDestination::Spooler, "office-laser", {stop}, false, "Printing given up:",
       "nothing was printed"},
      {"the text file keeps what went out", PrintDestination::TextFile, "LPT1.TXT", {stop}, false,
       "Printing given up: part of the job was added to", "LPT1.TXT"},
      {"a PDF file is written only when complete", PrintDestination::PdfFile, "printed", {stop}, false,
       "Printing given up:", "nothing was printed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoSheets t(c.destination, c.place);
    const bool prompted = c.destination == PrintDestination::Device || c.destination == PrintDestination::Spooler;
    if (prompted) t.p.key(c.stop_at_prompt ? kEscKey : kEnterKey);
    if (!c.stop_at_prompt) t.p.key_after_printed(t.full.find("line 1") + 1, kEscKey);
    for (Key k : c.keys) t.answer(k);
    t.print();
    ASSERT_FALSE(t.returned);
    EXPECT_EQ(t.p.jobs_abandoned(), 1);
    EXPECT_EQ(t.p.jobs_ended(), 0);
    EXPECT_EQ(t.report_line(0), c.first_line);
    EXPECT_EQ(t.report_line(1), c.second_line);
  }
}

// A file is told by its whole path: on the second line when it fits there,
// else begun after the first line's words at a '/'; only a path longer than
// both lines loses its start.
TEST(JobReport, AFileIsToldByItsWholePathFittedToTheBox) {
  const std::string long_path = "/srv/" + std::string(60, 'd') + "/" + std::string(50, 'f') + ".pdf";
  const struct {
    PrintDestination destination;
    JobOutcome outcome;
    std::string place;
    std::string first;
    std::string second;
  } cases[] = {
      {PrintDestination::PdfFile, JobOutcome::Finished, "~/records/printed/QUILL-INTJ-20261221-100000.pdf",
       "Printed 6 sheets to", "~/records/printed/QUILL-INTJ-20261221-100000.pdf"},
      {PrintDestination::PdfFile, JobOutcome::Finished,
       "~/.local/share/temperix/printed/MULLER-INTJ-20261221-100000.pdf",
       "Printed 6 sheets to ~/.local/share/", "temperix/printed/MULLER-INTJ-20261221-100000.pdf"},
      {PrintDestination::TextFile, JobOutcome::Finished, "~/.local/share/temperix/LPT1.TXT",
       "Added 6 sheets to the text file", "~/.local/share/temperix/LPT1.TXT"},
      {PrintDestination::TextFile, JobOutcome::GivenUp, "/srv/lab/shared/temperix/group-b/LPT1.TXT",
       "Printing given up: part of the job was added to", "/srv/lab/shared/temperix/group-b/LPT1.TXT"},
      {PrintDestination::PdfFile, JobOutcome::Finished, long_path, "Printed 6 sheets to",
       "..." + long_path.substr(long_path.size() - 50)},
  };
  for (const auto& c : cases) {
    const JobReport report(PrintTarget{c.destination, c.place}, c.outcome, 6, true);
    EXPECT_EQ(report.first(), c.first) << c.place;
    EXPECT_EQ(report.second(), c.second) << c.place;
  }
}

TEST(DestinationFlow, NothingToPrintOnSaysWhyAndBeeps) {
  TwoSheets t(PrintDestination::None, "the PDF library libhpdf-2.3.0 is not installed");
  t.print();
  ASSERT_FALSE(t.returned);
  EXPECT_TRUE(t.p.printed().empty());
  EXPECT_EQ(t.beeps(), 1);
  EXPECT_EQ(t.report_line(0), "Nothing was printed: no printer was found, and");
  EXPECT_EQ(t.report_line(1), "the PDF library libhpdf-2.3.0 is not installed");
}

TEST(DestinationFlow, AQueueNameIsShownAsItFitsTheBox) {
  const std::pair<const char*, const char*> cases[] = {
      {"office-laser", "  Print to office-laser   "},
      {"HP_LaserJet_Pro_M404dn_Main_Office", "Print to HP_LaserJet_Pr..."},
      {"caf\xc3\xa9-laser", "   Print to caf?" "?-laser   "},
  };
  for (const auto& [name, shown] : cases) {
    SCOPED_TRACE(name);
    TwoSheets t(PrintDestination::Spooler, name);
    t.print();
    EXPECT_EQ(t.p.text(7, 22, 26), shown);
    EXPECT_EQ(t.p.text(9, 22, 26), "   Press \x11\xc4\xd9 when ready   ");
    EXPECT_EQ(t.console.help_topic, 18);
  }
}

TEST(DestinationFlow, TheJobIsTitledByPersonAndProfile) {
  struct Case {
    const char* name;
    const char* last_name;
    const char* shown_type;
    std::uint16_t document;
    const char* type;
  };
  const Case cases[] = {
      {"a person's type profile", "Quill", "INTJ", 1, "INTJ"},
      {"a person's even pair keeps its X", "Quill", "INXJ", 1, "INXJ"},
      {"a type chosen without a person", "            ", "    ", 16, "ESFP"},
      {"a temperament without a person", "            ", "    ", 19, "SJ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::PrintJob t;
    t.p.set_print_target(PrintDestination::PdfFile, "printed");
    set_field_text(t.record.last_name, c.last_name);
    set_field_text(t.record.shown_type, c.shown_type);
    t.record.document_index = c.document;
    t.p.set_file(std::string(kDocumentNameTable[c.document]), testing::profile_of({"one\r\x01\x05"}));
    t.print();
    EXPECT_EQ(t.p.job_last_name(), c.last_name);
    EXPECT_EQ(t.p.job_type(), c.type);
  }
}

}  // namespace
}  // namespace temperix
