#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/ascii_keys.h"
#include "model/scoring.h"
#include "platform/scripted/scripted_platform.h"
#include "shell/application.h"
#include "support/screen_dump.h"
#include "support/worked_example.h"
#include "model/hand_in_format.h"

namespace temperix {
namespace {

constexpr Key kEnter{'\r', scan::Enter};

std::vector<std::uint8_t> shipped(const std::string& name) {
  std::ifstream in(std::string(TEMPERIX_DATA_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int ticks_for(int seconds) { return static_cast<int>(seconds * kTicksPerSecond + 0.5); }

struct AssessmentTest : ::testing::Test {
  ScriptedPlatform p;
  Application app{p.platform()};

  AssessmentTest() {
    for (const char* name : {"TEST.PRF", "HELP.INX", "HELP.TXT"}) p.set_file(name, shipped(name));
    p.key(' ');  // past the title
  }

  void personal_data() {
    p.key('a').keys("Anna").key(kEnter).keys("Miller").key(kEnter).keys("34").key(kEnter).key('f').key(kEnter);
    p.key('y');
  }

  // The worked example, typed with its answering times.
  void answer_worked_example() {
    p.key(kEnter);
    for (int q = 1; q <= 70; ++q) {
      const testing::WorkedAnswer w = testing::worked_example_answer(q);
      p.ticks(ticks_for(w.seconds));
      p.key(static_cast<char>(w.answer - 'A' + 'a'));
    }
  }

  std::string record_text(std::size_t offset, std::size_t length) const {
    const auto* file = p.file("FILE.PRF");
    return file == nullptr ? "<no file>" : std::string(file->begin() + static_cast<std::ptrdiff_t>(offset),
                                                        file->begin() + static_cast<std::ptrdiff_t>(offset + length));
  }
};

TEST_F(AssessmentTest, FromMainMenuToStoredRecord) {
  personal_data();
  answer_worked_example();
  p.key('a').ticks(80).key(kEnter).key(kEnter);
  testing::run_script([&] { app.run(); });
  EXPECT_EQ(p.text(6, 23, 21), "A: View ENTP Profiles") << "the profile choices follow";
  EXPECT_EQ(p.text(20, 31, 7), "E N T P");

  ASSERT_NE(p.file("FILE.PRF"), nullptr);
  EXPECT_EQ(p.file("FILE.PRF")->size(), 16000u);
  EXPECT_EQ(record_text(0, 2), std::string("\x01\x00", 2));
  const std::string record = record_text(60, 60);
  EXPECT_EQ(record.substr(0, 5), "Anna\r");
  EXPECT_EQ(record.substr(13, 7), "Miller\r");
  EXPECT_EQ(record.substr(26, 3), "34\r");
  EXPECT_EQ(record.substr(29, 2), "F\r");
  EXPECT_EQ(record.substr(31, 5), "XNTP\r");
  EXPECT_EQ(record.substr(36, 5), "ENTP\r");
  EXPECT_EQ(record.substr(41, 5), "ENTP\r");
  EXPECT_EQ(record.substr(46, 2), std::string("\x04\x00", 2));
  EXPECT_EQ(record.substr(48, 8), std::string("\x05\x05\x00\x14\x0c\x08\x0a\x06", 8));
  EXPECT_EQ(record.substr(56, 4), "XXXX");
  EXPECT_EQ(record_text(120, 60), std::string(23, ' ') + "\r" + std::string(36, ' ')) << "a blank slot follows";
  EXPECT_EQ(app.choices.temperament_index(), 17);
  p.key(kEsc);
  testing::run_script([&] { app.main_menu(); });
  EXPECT_EQ(p.text(2, 29, 11), " MAIN MENU ") << "Esc leaves for the main menu";
  EXPECT_EQ(p.text(20, 31, 7), "       ") << "the main menu clears the type letters";
}

TEST_F(AssessmentTest, QuittingStoresNothing) {
  personal_data();
  p.key(kEnter).key('a').key(kEsc).key('y');
  testing::run_script([&] { app.run(); });
  EXPECT_EQ(p.file("FILE.PRF"), nullptr);
  EXPECT_EQ(p.text(2, 29, 11), " MAIN MENU ");
}

// Ctrl+C and Y halfway through: the program ends at once, the terminal put
// back and nothing scored or stored.
TEST_F(AssessmentTest, CtrlCAndYEndTheProgramWithNothingStored) {
  struct Ended {
    int status;
  };
  app.end_process = [](int status) { throw Ended{status}; };
  personal_data();
  p.key(kEnter).keys("abab").key(Key{0x03, 0x2E}).key('y').key('a');
  try {
    app.run();
    ADD_FAILURE() << "the program did not end";
  } catch (const Ended& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_TRUE(p.was_reset());
  EXPECT_EQ(p.file("FILE.PRF"), nullptr);
  EXPECT_EQ(p.commits(), 0);
  EXPECT_FALSE(p.script_done()) << "no key after the Y is read";
}

TEST_F(AssessmentTest, MissingQuestionnaireSaysSoAndReturns) {
  p.remove_file("TEST.PRF");
  personal_data();
  testing::run_script([&] { app.run(); });
  EXPECT_NE(p.text(7, 8, 53).find("TEST.PRF is missing or damaged"), std::string::npos) << p.text(7, 8, 53);
  p.key('x');
  testing::run_script([&] { app.main_menu(); });
  EXPECT_EQ(p.text(2, 29, 11), " MAIN MENU ");
}

TEST_F(AssessmentTest, FailedSaveIsReportedAndTheResultsStillShow) {
  // The first is the check before the questionnaire, which found room.
  p.fail_file_call(FileCall::BeginReplace, 2, FileError::DiskFull);
  personal_data();
  answer_worked_example();
  p.key('a').ticks(80);
  testing::run_script([&] { app.run(); });
  EXPECT_NE(p.text(7, 8, 53).find("disk is full"), std::string::npos) << p.text(7, 8, 53);
  p.key('x');
  testing::run_script([&] {});
  EXPECT_EQ(p.file("FILE.PRF"), nullptr);
}

// A counsellor's box that keeps what it is given.
class KeptBox final : public HandInBox {
 public:
  explicit KeptBox(HandInResult result = HandInResult::Done) : result_(result) {}
  HandInResult deliver(std::span<const std::uint8_t> file) override {
    files.emplace_back(file.begin(), file.end());
    return result_;
  }
  [[nodiscard]] User user() const override { return {"pupil7", 1007}; }
  std::vector<std::vector<std::uint8_t>> files;

 private:
  HandInResult result_;
};

// What the message box said, in turn, while the program waited.
struct Shown {
  std::vector<std::string> texts;
  void watch(ScriptedPlatform& p) {
    p.on_idle = [this, &p] {
      std::string text = p.text(7, 8, 53);
      const auto first = text.find_first_not_of(' ');
      if (first == std::string::npos || text.find("  ") == first) return;
      text = text.substr(first, text.find_last_not_of(' ') - first + 1);
      if (texts.empty() || texts.back() != text) texts.push_back(text);
    };
  }
  [[nodiscard]] bool saw(const std::string& text) const {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

// A save that finds the lock held past the wait asks to try again: Y tries
// once more and saves, N goes on unsaved. Either way the result is handed in
// and the results are shown.
TEST_F(AssessmentTest, ABusyLockOffersToSaveAgainAndTheResultIsHandedInAnyway) {
  for (const bool again : {true, false}) {
    SCOPED_TRACE(again ? "Y" : "N");
    ScriptedPlatform q;
    for (const char* name : {"TEST.PRF", "HELP.INX", "HELP.TXT"}) q.set_file(name, shipped(name));
    Application run{q.platform()};
    KeptBox box;
    run.hand_in_box = &box;
    run.now = [] { return std::time_t{1'797'768'000}; };
    Shown shown;
    shown.watch(q);
    const auto previous = q.on_idle;
    bool held = false;
    q.on_idle = [&] {
      previous();
      // Another copy takes the lock while the end menu is up, and lets go
      // while the question is.
      if (!held && q.text(7, 25, 18) == "A: Save Assessment") {
        q.hold_lock_elsewhere("FILE.PRF", 1'000'000);
        held = true;
      }
      if (again && shown.saw("FILE.PRF is in use: try to save again?  (Y/N)")) q.hold_lock_elsewhere("FILE.PRF", 0);
    };
    q.key(' ');
    q.key('a').keys("Anna").key(kEnter).keys("Miller").key(kEnter).keys("34").key(kEnter).key('f').key(kEnter).key('y');
    q.key(kEnter);
    for (int n = 1; n <= 70; ++n) q.ticks(2).key(static_cast<char>(testing::worked_example_answer(n).answer - 'A' + 'a'));
    q.ticks(3).key('a').ticks(300).key(again ? 'y' : 'n');
    if (!again) q.ticks(5).key(' ');  // closes the note that nothing was saved
    q.ticks(5).key(' ');  // closes the hand-in note
    testing::run_script([&] { run.run(); });

    EXPECT_TRUE(shown.saw("FILE.PRF is in use: try to save again?  (Y/N)"));
    EXPECT_EQ(shown.saw("Assessment not saved: FILE.PRF is in use"), !again);
    EXPECT_TRUE(shown.saw("Result handed in to the counsellor...Press any key"));
    EXPECT_EQ(q.file("FILE.PRF") != nullptr, again);
    ASSERT_EQ(box.files.size(), 1u);
    const ReadHandIn handed = read_hand_in(box.files[0]);
    EXPECT_EQ(handed.fault, "");
    EXPECT_EQ(handed.hand_in.record, run.current_record);
    EXPECT_EQ(handed.hand_in.login_name(), "pupil7");
    EXPECT_EQ(handed.hand_in.taken, 1'797'768'000);
    EXPECT_NE(q.row_text(3).find("Functions"), std::string::npos) << "the first results are on the screen";
  }
}

// A box that does not take the result says why, with a beep; a save that
// failed for good is still handed in.
TEST_F(AssessmentTest, AResultNotHandedInSaysWhy) {
  KeptBox box(HandInResult::Full);
  app.hand_in_box = &box;
  Shown shown;
  shown.watch(p);
  p.fail_file_call(FileCall::BeginReplace, 2, FileError::DiskFull);
  personal_data();
  answer_worked_example();
  p.key('a').ticks(80).key(' ').ticks(5).key(' ');
  testing::run_script([&] { app.run(); });
  EXPECT_TRUE(shown.saw("Assessment not saved: the disk is full"));
  EXPECT_TRUE(shown.saw("Result not handed in: the hand-in box is full"));
  EXPECT_EQ(box.files.size(), 1u);
}

}  // namespace
}  // namespace temperix
