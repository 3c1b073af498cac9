#include "model/record_file.h"

#include <gtest/gtest.h>

#include "platform/scripted/scripted_platform.h"
#include "record_fixtures.h"

namespace temperix {
namespace {

using testing::count_of;
using testing::numbered_record;
using testing::record_bytes;
using testing::record_file_of;
using testing::record_file_with;
using testing::slot_of;

struct RecordFileTest : ::testing::Test {
  ScriptedPlatform p;
  DocumentBuffer buffer;
  RecordFile records{p, buffer};

  RecordFileTest() { buffer.bytes.fill('Z'); }  // what an earlier document left

  void store(std::vector<std::uint8_t> bytes) { p.set_file("FILE.PRF", std::move(bytes)); }
  [[nodiscard]] const std::vector<std::uint8_t>& stored() const { return *p.file("FILE.PRF"); }
};

TEST_F(RecordFileTest, LoadGivesCountAndSlots) {
  store(record_file_of(3));
  ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
  EXPECT_TRUE(records.loaded());
  EXPECT_EQ(records.record_count(), 3);
  EXPECT_EQ(records.slot(2), numbered_record(2));
  EXPECT_EQ(records.slot(4), blank_slot());
  EXPECT_EQ(field_text(records.slot(4).last_name), std::string(10, ' ')) << "a blank slot lists as spaces";
  EXPECT_EQ(p.locks_held(), 0);
}

TEST_F(RecordFileTest, AppendStoresAfterTheLastRecordUpTo250) {
  store(record_file_of(249));
  ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
  EXPECT_FALSE(records.full());
  ASSERT_EQ(records.append_record(numbered_record(250)), RecordStatus::Ok);
  EXPECT_EQ(stored(), record_file_of(250));
  EXPECT_EQ(records.record_count(), 250);
  EXPECT_TRUE(records.full());

  const int commits = p.commits();
  EXPECT_EQ(records.append_record(numbered_record(251)), RecordStatus::Full);
  EXPECT_EQ(stored(), record_file_of(250));
  EXPECT_EQ(p.commits(), commits) << "a full file is not written";
  EXPECT_EQ(p.locks_held(), 0);
}

// A batch chosen against the file as read under the lock: here, the
// records it does not hold yet.
class NewOnly final : public RecordBatch {
 public:
  explicit NewOnly(std::vector<int> numbers) : numbers_(std::move(numbers)) {}
  std::span<const AssessmentRecord> records_to_append(const RecordFile& file) override {
    chosen_.clear();
    for (int n : numbers_)
      if (!file.holds(numbered_record(n))) chosen_.push_back(numbered_record(n));
    ++calls;
    return chosen_;
  }
  int calls = 0;

 private:
  std::vector<int> numbers_;
  std::vector<AssessmentRecord> chosen_;
};

TEST_F(RecordFileTest, ManyRecordsAppendInOneChangeOrNotAtAll) {
  struct Case {
    int count;
    std::vector<int> batch;
    RecordStatus status;
    std::vector<int> after;
    int commits;
  };
  std::vector<int> upto248;
  for (int n = 1; n <= 248; ++n) upto248.push_back(n);
  const auto with = [](std::vector<int> v, std::initializer_list<int> more) {
    v.insert(v.end(), more);
    return v;
  };
  const Case cases[] = {
      {3, {7, 2, 8}, RecordStatus::Ok, {1, 2, 3, 7, 8}, 1},
      {3, {1, 2}, RecordStatus::Ok, {1, 2, 3}, 0},
      {0, {}, RecordStatus::Ok, {}, 0},
      {248, {300, 301}, RecordStatus::Ok, with(upto248, {300, 301}), 1},
      {248, {300, 301, 302}, RecordStatus::Full, upto248, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " stored, " << c.batch.size() << " in the batch");
    std::vector<int> before;
    for (int n = 1; n <= c.count; ++n) before.push_back(n);
    store(record_file_with(before));
    const int commits = p.commits();
    NewOnly batch(c.batch);
    EXPECT_EQ(records.append_records(batch), c.status);
    EXPECT_EQ(batch.calls, 1);
    EXPECT_EQ(stored(), record_file_with(c.after));
    EXPECT_EQ(p.commits() - commits, c.commits);
    EXPECT_EQ(records.record_count(), c.after.size()) << "the image follows the file";
    EXPECT_EQ(p.locks_held(), 0);
  }
}

TEST_F(RecordFileTest, EraseMovesTheLaterRecordsAndTheBlankSlotDown) {
  struct Case {
    int count;
    std::uint16_t erased;
  };
  for (const Case c : {Case{3, 1}, Case{5, 3}, Case{3, 3}, Case{1, 1}, Case{250, 1}, Case{250, 250}}) {
    store(record_file_of(c.count));
    ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
    ASSERT_EQ(records.erase_record_slot(c.erased), RecordStatus::Ok);
    std::vector<int> left;
    for (int n = 1; n <= c.count; ++n)
      if (n != c.erased) left.push_back(n);
    EXPECT_EQ(stored(), record_file_with(left)) << c.erased << " of " << c.count;
    EXPECT_EQ(records.record_count(), c.count - 1);
  }
}

TEST_F(RecordFileTest, EraseAllLeavesHeaderNoticeAndBlankSlots) {
  store(record_file_of(5));
  ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
  ASSERT_EQ(records.erase_all_records(), RecordStatus::Ok);
  ASSERT_EQ(stored().size(), 16000u);
  EXPECT_EQ(count_of(stored()), 0);
  const std::string notice(stored().begin() + 2, stored().begin() + 60);
  EXPECT_NE(notice.find("Temperix"), std::string::npos);
  EXPECT_EQ(notice.size(), 58u);
  for (std::size_t s = 1; s <= 253; ++s) EXPECT_EQ(slot_of(stored(), s), testing::blank_slot_bytes()) << s;
  EXPECT_EQ(records.record_count(), 0);
}

TEST_F(RecordFileTest, MissingFileLoadsEmptyAndIsMadeByTheFirstSave) {
  ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
  EXPECT_EQ(records.record_count(), 0);
  EXPECT_EQ(p.file("FILE.PRF"), nullptr) << "loading makes no file";
  ASSERT_EQ(records.append_record(numbered_record(1)), RecordStatus::Ok);
  ASSERT_EQ(stored().size(), 16000u);
  EXPECT_EQ(count_of(stored()), 1);
  EXPECT_EQ(slot_of(stored(), 1), record_bytes(numbered_record(1)));
  EXPECT_EQ(slot_of(stored(), 2), testing::blank_slot_bytes());
  EXPECT_EQ(std::vector<std::uint8_t>(stored().begin() + 15240, stored().end()), std::vector<std::uint8_t>(760, 0))
      << "nothing of the earlier document reaches the file";
}

TEST_F(RecordFileTest, ShortFileIsWholeWhileItsRecordsAreThere) {
  struct Case {
    std::size_t size;
    int count_in_file;
    RecordStatus expected;
  };
  for (const Case c : {Case{0, 0, RecordStatus::Ok}, Case{1, 0, RecordStatus::Damaged}, Case{2, 0, RecordStatus::Ok},
                       Case{240, 3, RecordStatus::Ok}, Case{239, 3, RecordStatus::Damaged},
                       Case{15060, 250, RecordStatus::Ok}, Case{15059, 250, RecordStatus::Damaged}}) {
    auto bytes = record_file_of(c.count_in_file);
    bytes.resize(c.size);
    store(bytes);
    buffer.bytes.fill('Z');
    EXPECT_EQ(records.load_record_file(), c.expected) << c.size;
    if (c.expected != RecordStatus::Ok) continue;
    EXPECT_EQ(records.record_count(), c.count_in_file);
    EXPECT_EQ(records.slot(static_cast<std::uint16_t>(c.count_in_file + 1)), blank_slot()) << c.size;
  }

  auto bytes = record_file_of(3);
  bytes.resize(240);
  store(bytes);
  ASSERT_EQ(records.append_record(numbered_record(4)), RecordStatus::Ok);
  EXPECT_EQ(stored(), record_file_of(4)) << "the next save writes the whole file";
}

TEST_F(RecordFileTest, LongerFileLoadsItsFirst16000Bytes) {
  auto bytes = record_file_of(2);
  bytes.resize(17000, 'L');
  store(bytes);
  ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
  EXPECT_EQ(records.record_count(), 2);
}

TEST_F(RecordFileTest, CountAbove250IsDamagedAndNeverWritten) {
  auto bytes = record_file_of(250);
  bytes[0] = 251 & 0xFF;
  bytes[1] = 251 >> 8;
  store(bytes);
  EXPECT_EQ(records.load_record_file(), RecordStatus::Damaged);
  EXPECT_FALSE(records.loaded());
  EXPECT_EQ(records.record_count(), 0);
  EXPECT_EQ(records.append_record(numbered_record(1)), RecordStatus::Damaged);
  EXPECT_EQ(records.erase_all_records(), RecordStatus::Damaged);
  EXPECT_EQ(records.erase_record_slot(1), RecordStatus::Ok) << "no image: nothing to erase";
  EXPECT_EQ(stored(), bytes);
  EXPECT_EQ(p.commits(), 0);
  EXPECT_EQ(p.locks_held(), 0);
}

// Another copy of the program changes the file between this copy's load
// and its change; the change goes onto the file as it is now.
TEST_F(RecordFileTest, ChangesApplyToTheFileAsAnotherCopyLeftIt) {
  store(record_file_of(3));
  ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
  store(record_file_of(4));
  ASSERT_EQ(records.append_record(numbered_record(9)), RecordStatus::Ok);
  EXPECT_EQ(stored(), record_file_with({1, 2, 3, 4, 9}));

  // The browser showed 1 2 3 4 9; the other copy erased record 2 since.
  store(record_file_with({1, 3, 4, 9}));
  ASSERT_EQ(records.erase_record_slot(4), RecordStatus::Ok);  // record 4
  EXPECT_EQ(stored(), record_file_with({1, 3, 9}));

  // The browser showed 1 3 9; the other copy erased record 3 already.
  store(record_file_with({1, 9}));
  const int commits = p.commits();
  EXPECT_EQ(records.erase_record_slot(2), RecordStatus::Ok);
  EXPECT_EQ(stored(), record_file_with({1, 9}));
  EXPECT_EQ(p.commits(), commits);
}

TEST_F(RecordFileTest, EraseTakesTheChosenOneOfTwoEqualRecords) {
  store(record_file_with({1, 2, 1}));
  ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
  ASSERT_EQ(records.erase_record_slot(3), RecordStatus::Ok);
  EXPECT_EQ(stored(), record_file_with({1, 2}));
}

TEST_F(RecordFileTest, ImageIsGoneOnceTheBufferHoldsADocument) {
  store(record_file_of(3));
  ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
  buffer.content = BufferContent::Document;
  EXPECT_FALSE(records.loaded());
  EXPECT_EQ(records.record_count(), 0);
  EXPECT_EQ(records.erase_record_slot(1), RecordStatus::Ok);
  EXPECT_EQ(stored(), record_file_of(3));
}

TEST(RecordMessages, SayWhatFailedIn53Characters) {
  struct Case {
    RecordAction action;
    RecordStatus status;
    std::string_view text;
  };
  for (const Case c : {
           Case{RecordAction::Save, RecordStatus::DiskFull, "       Assessment not saved: the disk is full        "},
           Case{RecordAction::Save, RecordStatus::NoPermission, "Assessment not saved: no permission to write FILE.PRF"},
           Case{RecordAction::Erase, RecordStatus::ReadOnly, "      Record not erased: FILE.PRF is read-only       "},
           Case{RecordAction::EraseAll, RecordStatus::NotWritten, "  Records not erased: FILE.PRF could not be written  "},
           Case{RecordAction::Load, RecordStatus::Damaged, "         FILE.PRF is damaged...Press any key         "},
       }) {
    EXPECT_EQ(record_message(c.action, c.status), c.text);
  }
  EXPECT_EQ(record_message(RecordAction::Save, RecordStatus::Ok), "");
}

}  // namespace
}  // namespace temperix
