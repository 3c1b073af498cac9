#include "records/lock_wait_box.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/record_file.h"
#include "model/record_fixtures.h"
#include "platform/ascii_keys.h"
#include "platform/scripted/scripted_platform.h"
#include "records/graph_flag.h"
#include "records/record_browser.h"
#include "support/screen_dump.h"

namespace temperix {
namespace {

constexpr std::string_view kWaiting = "    FILE.PRF is in use...waiting  (Esc gives up)     ";

// Another copy of the program holds the record file's lock for a while; this
// copy says so in a box, waits a bounded time, and Esc gives up at once.
struct LockWaitTest : ::testing::Test {
  ScriptedPlatform p;
  Console console{p.platform()};
  LockWaitBox wait{console};
  DocumentBuffer buffer;
  RecordFile records{p, buffer};
  // What the box said, in turn, and for how many polls the wait's box was up.
  std::vector<std::string> shown;
  int idles_with_box = 0;

  LockWaitTest() {
    records.set_lock_wait(&wait);
    p.set_file("FILE.PRF", testing::record_file_of(3));
    console.platform.screen.put(7, 20, 'Q', 0x07);  // under the box
    p.on_idle = [&] {
      const std::string text = p.text(7, 8, 53);
      if (text == kWaiting) ++idles_with_box;
      if (text.find("FILE.PRF") != std::string::npos && (shown.empty() || shown.back() != text)) shown.push_back(text);
    };
  }
  [[nodiscard]] std::uint16_t ticks_since(std::uint16_t start) { return static_cast<std::uint16_t>(p.ticks() - start); }
};

TEST_F(LockWaitTest, ALockLetGoSoonIsTakenAndTheBoxGoes) {
  p.hold_lock_elsewhere("FILE.PRF", 3);
  p.ticks(200);
  EXPECT_EQ(records.load_record_file(), RecordStatus::Ok);
  EXPECT_EQ(records.record_count(), 3);
  EXPECT_EQ(shown, std::vector<std::string>{std::string(kWaiting)});
  EXPECT_EQ(p.lock_attempts(), 4);
  EXPECT_EQ(p.text(7, 20, 1), "Q") << "what the box covered is back";
  EXPECT_EQ(p.locks_held(), 0);
}

TEST_F(LockWaitTest, ALockHeldOnIsGivenUpAfterFiveSecondsAndNothingChanges) {
  p.hold_lock_elsewhere("FILE.PRF", 1'000'000);
  p.ticks(1000);
  const std::uint16_t start = p.ticks();
  EXPECT_EQ(records.append_record(testing::numbered_record(4)), RecordStatus::Busy);
  EXPECT_GE(ticks_since(start), LockWaitBox::kWaitTicks);
  EXPECT_LE(ticks_since(start), LockWaitBox::kWaitTicks + 2);
  EXPECT_EQ(*p.file("FILE.PRF"), testing::record_file_of(3));
  EXPECT_EQ(p.commits(), 0);
  EXPECT_EQ(p.text(7, 20, 1), "Q");
  EXPECT_EQ(record_message(RecordAction::Save, RecordStatus::Busy),
            "      Assessment not saved: FILE.PRF is in use       ");
}

TEST_F(LockWaitTest, EscGivesUpAtOnceAndOtherKeysAreDropped) {
  p.hold_lock_elsewhere("FILE.PRF", 1'000'000);
  p.ticks(2).key('x').ticks(2).key(kEsc).ticks(1000);
  const std::uint16_t start = p.ticks();
  EXPECT_EQ(records.load_record_file(), RecordStatus::Busy);
  EXPECT_LE(ticks_since(start), 8);
  EXPECT_FALSE(p.key_waiting()) << "the x went with the wait";
  EXPECT_GT(idles_with_box, 0);
}

// Without a box, as for a tool, the platform's own bounded lock is used.
TEST_F(LockWaitTest, WithoutABoxTheLockIsTakenOnceAndABusyOneFails) {
  RecordFile quiet{p, buffer};
  p.hold_lock_elsewhere("FILE.PRF", 1);
  EXPECT_EQ(quiet.erase_all_records(), RecordStatus::Busy);
  EXPECT_EQ(p.lock_attempts(), 1);
  EXPECT_EQ(quiet.erase_all_records(), RecordStatus::Ok);
}

// The browser, the save and the erasing say so and go back, changing nothing.
TEST_F(LockWaitTest, TheBrowserSaysTheFileIsInUse) {
  AssessmentRecord current = AssessmentRecord::start_values();
  bool graph_unavailable = false;
  testing::GraphFlag graph{graph_unavailable};
  RecordBrowser browser{console, records, current, graph};
  p.hold_lock_elsewhere("FILE.PRF", 1'000'000);
  p.ticks(200).key(' ');
  std::optional<BrowseResult> result;
  testing::run_script([&] { result = browser.browse_records(); });
  EXPECT_EQ(result, BrowseResult::Cancelled);
  EXPECT_EQ(shown, (std::vector<std::string>{std::string(kWaiting),
                                             "         FILE.PRF is in use...Press any key          "}));
  EXPECT_EQ(current, AssessmentRecord::start_values());
}

}  // namespace
}  // namespace temperix
