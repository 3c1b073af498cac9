#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "platform/ascii_keys.h"
#include "model/record_fixtures.h"
#include "platform/scripted/scripted_platform.h"
#include "shell/application.h"
#include "support/screen_dump.h"

namespace temperix {
namespace {

using testing::record_file_with;

constexpr std::string_view kFile = "FILE.PRF";

// The scripted files, except that another copy of the program changes the
// record file just before this one takes the lock for the n-th time.
class SharedFiles final : public Files {
 public:
  explicit SharedFiles(ScriptedPlatform& p) : p_(p) {}
  void before_lock(int nth, std::function<void()> change) {
    at_ = nth;
    change_ = std::move(change);
  }

  FileHandle open_read(std::string_view name) override { return p_.open_read(name); }
  bool seek(FileHandle f, std::uint32_t offset) override { return p_.seek(f, offset); }
  std::ptrdiff_t read(FileHandle f, std::span<std::uint8_t> into) override { return p_.read(f, into); }
  void close(FileHandle f) override { p_.close(f); }
  FileHandle begin_replace(std::string_view name) override { return p_.begin_replace(name); }
  std::ptrdiff_t write(FileHandle f, std::span<const std::uint8_t> bytes) override { return p_.write(f, bytes); }
  bool flush(FileHandle f) override { return p_.flush(f); }
  bool commit_replace(FileHandle f) override { return p_.commit_replace(f); }
  void abort_replace(FileHandle f) override { p_.abort_replace(f); }
  FileHandle lock(std::string_view name) override {
    if (++locks_ == at_ && change_) change_();
    return p_.lock(name);
  }
  void unlock(FileHandle l) override { p_.unlock(l); }
  FileError last_error() const override { return p_.last_error(); }

 private:
  ScriptedPlatform& p_;
  int locks_ = 0;
  int at_ = 0;
  std::function<void()> change_;
};

Platform with_files(ScriptedPlatform& p, Files& files) {
  const Platform base = p.platform();
  return Platform{base.screen, base.keyboard, base.clock, base.speaker, files, base.printer};
}

struct RecordsMenuTest : ::testing::Test {
  ScriptedPlatform p;
  SharedFiles files{p};
  Application app{with_files(p, files)};

  RecordsMenuTest() { p.key(' '); }  // past the title screen

  void store(const std::vector<int>& numbers) { p.set_file(std::string(kFile), record_file_with(numbers)); }
  void run() {
    testing::run_script([&] { app.run(); });
  }
  [[nodiscard]] std::vector<std::uint8_t> stored() const { return *p.file(std::string(kFile)); }
  [[nodiscard]] bool shows_main_menu() const { return p.text(2, 29, 11) == " MAIN MENU "; }
  [[nodiscard]] bool shows_records_menu() const { return p.text(7, 25, 17) == "A: Erase a Record"; }
  [[nodiscard]] bool shows_erase_browser() const {
    return p.text(16, 16, 36) == "Choose a record to PERMANENTLY ERASE";
  }
  [[nodiscard]] long beeps() const { return std::count(p.tones().begin(), p.tones().end(), kBeepTone); }
};

TEST_F(RecordsMenuTest, DrawsItsMenuAndRefusesOtherKeys) {
  p.key('c');
  run();
  EXPECT_EQ(testing::dump(p, 4, 14, 13, 55),
            "+-----------------------------------------+\n"
            "|                                         |\n"
            "|                                         |\n"
            "|           A: Erase a Record             |\n"
            "|                                         |\n"
            "|           B: Erase ALL Records          |\n"
            "|                                         |\n"
            "|           C: Print a Class Report       |\n"
            "|                                         |\n"
            "|                                         |\n"
            "+-----------------------------------------+");
  EXPECT_EQ(p.attr(7, 25), attr::Bright);
  EXPECT_EQ(p.attr(9, 25), attr::Bright);
  EXPECT_EQ(p.attr(11, 25), attr::Bright);
  EXPECT_EQ(p.text(2, 29, 11), std::string(11, ' ')) << "the main menu was cleared";
  EXPECT_EQ(p.text(7, 69, 10), "  A  X-One");
  EXPECT_EQ(p.text(9, 69, 10), "  B  X-All");
  EXPECT_EQ(p.text(11, 69, 10), "  C  Class");
  EXPECT_EQ(app.console.help_topic, 25);

  p.key('c');
  for (Key refused : {Key{'d', 0x20}, Key{'Z', 0x2C}, Key{'4', 0x05}, Key{'\r', scan::Enter}}) p.key(refused);
  testing::run_script([&] { app.main_menu(); });
  EXPECT_EQ(beeps(), 4);
  EXPECT_TRUE(shows_records_menu());
  p.key('c').key(kEsc);
  testing::run_script([&] { app.main_menu(); });
  EXPECT_TRUE(shows_main_menu()) << "Esc goes back to the main menu";
  EXPECT_EQ(p.text(7, 69, 10), std::string(10, ' '));
}

// C prints the class report of the stored records, where profiles print,
// and comes back to the records menu; with none stored it says the file is
// empty and prints nothing.
TEST_F(RecordsMenuTest, ClassReportOfTheStoredRecords) {
  app.now = [] { return std::time_t{1'797'768'000}; };
  store({4, 7, 9});
  p.key('c').key('c').ticks(5).key(Key{'\r', scan::Enter}).ticks(5);
  run();
  EXPECT_EQ(p.text(6, 8, 53).find("Printed 1 sheet on the printer") != std::string::npos, true) << p.text(6, 8, 53);
  EXPECT_EQ(app.console.help_topic, help_topic::PreparePaper) << "the message's topic, as for every print";
  const std::string text = p.printed_text();
  EXPECT_NE(text.find("Class report of "), std::string::npos);
  EXPECT_NE(text.find("3 records\r\n"), std::string::npos);
  EXPECT_NE(text.find("    2  Rh Person"), std::string::npos) << "the list in record order";
  EXPECT_EQ(p.job_last_name(), "CLASS");
  EXPECT_EQ(p.jobs_ended(), 1);
}

TEST_F(RecordsMenuTest, ClassReportOfNoRecordsIsRefused) {
  store({});
  p.key('c').key('c').ticks(5);
  run();
  EXPECT_EQ(p.text(7, 8, 53), "            File is EMPTY...Press any key            ");
  p.key(' ').ticks(5);
  testing::run_script([&] { app.main_menu(); });
  EXPECT_EQ(p.jobs_begun(), 0);
}

TEST_F(RecordsMenuTest, EraseOneRecordAndTheBrowserOpensAgain) {
  struct Case {
    const char* what;
    char letter;
    char answer;
    std::vector<int> left;
  };
  for (const Case& c : {Case{"slot 3 of 5", 'c', 'y', {1, 2, 4, 5}}, Case{"the last", 'E', 'Y', {1, 2, 3, 4}},
                        Case{"answered N", 'c', 'n', {1, 2, 3, 4, 5}}}) {
    ScriptedPlatform fresh;
    Application a(fresh.platform());
    fresh.set_file(std::string(kFile), record_file_with({1, 2, 3, 4, 5}));
    fresh.key(' ').key('c').key('A').key(c.letter).key(c.answer);
    testing::run_script([&] { a.run(); });
    EXPECT_EQ(*fresh.file(std::string(kFile)), record_file_with(c.left)) << c.what;
    EXPECT_EQ(fresh.text(16, 16, 36), "Choose a record to PERMANENTLY ERASE") << c.what;
    EXPECT_EQ(fresh.text(2, 36, 2), "01") << c.what << ": on its first page";
    EXPECT_EQ(fresh.text(8, 22, 1), c.left.size() == 5 ? "R" : " ") << c.what << ": the list shows the file";
    EXPECT_EQ(a.console.help_topic, help_topic::EraseBrowser) << c.what << ": the erase browser waits";

    fresh.key('c').key('a').key(kEsc);
    testing::run_script([&] { a.main_menu(); });
    EXPECT_EQ(fresh.text(7, 25, 17), "A: Erase a Record") << c.what << ": Esc leads back to the records menu";
    fresh.key('b');
    testing::run_script([&] { a.main_menu(); });
    EXPECT_EQ(fresh.text(16, 18, 32), "Press Z to view ANY of the TYPES") << c.what << ": then a browse for profiles";
    EXPECT_EQ(a.console.help_topic, help_topic::RecordBrowser) << c.what;
  }
}

TEST_F(RecordsMenuTest, EraseQuestionNamesTheRecordAndKeepsNothingOfAnEarlierName) {
  auto person = [](const char* first, const char* last) {
    AssessmentRecord r = testing::numbered_record(1);
    set_field_text(r.first_name, first);
    set_field_text(r.last_name, last);
    return r;
  };
  std::vector<std::uint8_t> file = record_file_with({1, 2});
  const AssessmentRecord long_name = person("Maximiliana", "Abercrombies");
  const AssessmentRecord john = person("JOHN", "SMITH");
  std::memcpy(file.data() + 60, &long_name, 60);
  std::memcpy(file.data() + 120, &john, 60);
  p.set_file(std::string(kFile), file);
  p.key('c').key('a').key('a');
  run();
  EXPECT_EQ(p.text(7, 8, 53), std::string(16, ' ') + "Erase (Y/N) M Abercrombies" + std::string(11, ' '));
  EXPECT_EQ(app.console.help_topic, 27);

  p.key('c').key('a').key('a').key('n').key('b');
  testing::run_script([&] { app.main_menu(); });
  const std::string expected = std::string(16, ' ') + "Erase (Y/N) J SMITH" + std::string(18, ' ');
  EXPECT_EQ(p.text(7, 8, 53), expected);
  EXPECT_EQ(p.text(7, 24, 1), "E") << "16 characters into the line";
  EXPECT_EQ(stored(), file) << "nothing erased yet";
}

TEST_F(RecordsMenuTest, EraseKeepsWhatAnotherCopySavedMeanwhile) {
  struct Case {
    const char* what;
    std::vector<int> other_left;  // the file after the other copy's changes
    std::vector<int> left;
  };
  // The browser showed 1 to 5 and the person erases record 3.
  for (const Case& c : {Case{"appended", {1, 2, 3, 4, 5, 9}, {1, 2, 4, 5, 9}},
                        Case{"erased an earlier one and appended", {2, 3, 4, 5, 9}, {2, 4, 5, 9}},
                        Case{"erased the same one", {1, 2, 4, 5}, {1, 2, 4, 5}}}) {
    ScriptedPlatform fresh;
    SharedFiles shared(fresh);
    Application a(with_files(fresh, shared));
    fresh.set_file(std::string(kFile), record_file_with({1, 2, 3, 4, 5}));
    // The first lock is the browser's load, the second the erase.
    shared.before_lock(2, [&] { fresh.set_file(std::string(kFile), record_file_with(c.other_left)); });
    fresh.key(' ').key('c').key('a').key('c').key('y');
    testing::run_script([&] { a.run(); });
    EXPECT_EQ(*fresh.file(std::string(kFile)), record_file_with(c.left)) << c.what;
    EXPECT_EQ(fresh.text(16, 16, 36), "Choose a record to PERMANENTLY ERASE") << c.what << ": the browser opens again";
    EXPECT_EQ(fresh.text(4 + static_cast<int>(c.left.size()) - 1, 22, 1), "R") << c.what << ": listing the file";
    EXPECT_EQ(fresh.text(4 + static_cast<int>(c.left.size()), 22, 1), " ") << c.what;
  }
}

TEST_F(RecordsMenuTest, AFailedEraseIsReportedAndKeepsTheRecords) {
  store({1, 2, 3});
  for (int nth : {1, 2}) p.fail_file_call(FileCall::BeginReplace, nth, FileError::ReadOnly);
  p.key('c').key('a').key('b').key('y');
  run();
  EXPECT_EQ(p.text(7, 8, 53), record_message(RecordAction::Erase, RecordStatus::ReadOnly));
  EXPECT_EQ(stored(), record_file_with({1, 2, 3}));
  p.key('c').key('a').key('b').key('y').key(' ');
  testing::run_script([&] { app.main_menu(); });
  EXPECT_TRUE(shows_erase_browser()) << "after the message, the browser again";
  EXPECT_EQ(p.text(5, 22, 1), "R");
}

TEST_F(RecordsMenuTest, EraseAllNeedsTwoYesAnswers) {
  struct Case {
    std::string answers;
    bool erased;
  };
  for (const Case& c : {Case{"n", false}, Case{"yN", false}, Case{"Yy", true}}) {
    ScriptedPlatform fresh;
    Application a(fresh.platform());
    fresh.set_file(std::string(kFile), record_file_with({1, 2, 3}));
    fresh.key(' ').key('c').key('b').keys(c.answers);
    testing::run_script([&] { a.run(); });
    const std::vector<std::uint8_t>& file = *fresh.file(std::string(kFile));
    EXPECT_EQ(testing::count_of(file), c.erased ? 0 : 3) << c.answers;
    EXPECT_EQ(testing::slot_of(file, 1), c.erased ? testing::blank_slot_bytes() : testing::slot_of(record_file_with({1}), 1));
    EXPECT_EQ(std::count(fresh.tones().begin(), fresh.tones().end(), kBeepTone),
              static_cast<long>(std::min<std::size_t>(c.answers.size(), 2))) << "a beep before each question";
    if (c.erased) {
      EXPECT_EQ(fresh.text(2, 29, 11), " MAIN MENU ") << "back to the main menu";
    } else {
      EXPECT_EQ(fresh.text(7, 25, 17), "A: Erase a Record") << c.answers << ": the records menu again";
      EXPECT_EQ(fresh.text(7, 69, 10), "  A  X-One");
    }
  }
}

TEST_F(RecordsMenuTest, EraseAllQuestionsShowInTurn) {
  store({1});
  p.key('c').key('b');
  run();
  EXPECT_EQ(p.text(7, 8, 53), " Do you want to PERMANENTLY Erase ALL Records? (Y/N) ");
  EXPECT_EQ(app.console.help_topic, 26);
  p.key('c').key('b').key('y');
  testing::run_script([&] { app.main_menu(); });
  EXPECT_EQ(p.text(7, 8, 53), "  Are you SURE you want to ERASE ALL records? (Y/N)  ");
  EXPECT_EQ(p.text(4, 13, 1), " ") << "the menu box is gone behind the second question";
}

// Main menu B: the browser, then the profile choices or the type chooser.
TEST_F(RecordsMenuTest, ProfilesLeadFromAPickedRecordOrAnyTypeToTheChoices) {
  store({1, 2});
  p.key('b').key('b');
  run();
  EXPECT_EQ(app.current_record, testing::numbered_record(2));
  EXPECT_EQ(p.text(6, 23, 21), "A: View INTJ Profiles") << "the profile choices for the record";
  EXPECT_NE(p.row_text(21).find(" Person"), std::string::npos) << "the person line";
  EXPECT_FALSE(app.graph_unavailable);

  p.key('b').key('z');
  testing::run_script([&] { app.main_menu(); });
  EXPECT_EQ(p.text(5, 20, 7), "A: INTJ") << "Z leads to the type chooser";
  p.key('b').key('z').key('e').key('e');
  testing::run_script([&] { app.main_menu(); });
  EXPECT_TRUE(app.graph_unavailable);
  EXPECT_EQ(p.text(20, 31, 7), "I N F J") << "the profile choices for the chosen type";
  EXPECT_EQ(p.text(7, 8, 53), "         Graph NOT available...Press any key         ");
}

TEST_F(RecordsMenuTest, ProfilesEscInTheTypeChooserOrADamagedRecordLeadBack) {
  std::vector<std::uint8_t> file = record_file_with({1});
  file[60 + 46] = 40;  // no such type
  p.set_file(std::string(kFile), file);
  p.key('b').key('z').key(kEsc);
  run();
  EXPECT_TRUE(shows_main_menu());

  p.key('b').key('a');
  testing::run_script([&] { app.main_menu(); });
  EXPECT_EQ(p.text(7, 8, 53), std::string(7, ' ') + "This record is damaged...Press any key" + std::string(8, ' '));
  p.key('b').key('a').key(' ');
  testing::run_script([&] { app.main_menu(); });
  EXPECT_TRUE(shows_main_menu());
}

}  // namespace
}  // namespace temperix
