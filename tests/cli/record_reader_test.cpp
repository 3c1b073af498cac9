#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/record_reader.h"
#include "model/record_journal.h"
#include "cli_fixtures.h"
#include "platform/scripted/scripted_platform.h"

namespace temperix {
namespace {

using testing::record_file_bytes;
using testing::stored;

// The calls the reader makes, in order, on the way to the scripted files.
class WatchedFiles final : public Files {
 public:
  explicit WatchedFiles(Files& files) : files_(files) {}
  std::string calls;

  FileHandle open_read(std::string_view name) override { return note("open", files_.open_read(name)); }
  bool seek(FileHandle file, std::uint32_t offset) override { return files_.seek(file, offset); }
  std::ptrdiff_t read(FileHandle file, std::span<std::uint8_t> into) override {
    calls += "read ";
    return files_.read(file, into);
  }
  void close(FileHandle file) override {
    calls += "close ";
    files_.close(file);
  }
  FileHandle begin_replace(std::string_view name) override { return note("replace", files_.begin_replace(name)); }
  FileHandle lock(std::string_view name) override { return note("lock", files_.lock(name)); }
  void unlock(FileHandle lock) override {
    calls += "unlock ";
    files_.unlock(lock);
  }
  FileError last_error() const override { return files_.last_error(); }

 private:
  FileHandle note(std::string_view call, FileHandle handle) {
    calls += call;
    calls += handle == kNoFile ? "(failed) " : " ";
    return handle;
  }
  Files& files_;
};

std::vector<std::uint8_t> with_count(std::vector<std::uint8_t> file, int count) {
  file[0] = static_cast<std::uint8_t>(count & 0xFF);
  file[1] = static_cast<std::uint8_t>(count >> 8);
  return file;
}

TEST(RecordReader, ReadsTheFileAgainOnceTheLockIsHeld) {
  ScriptedPlatform p;
  const auto record = stored({"Ann", "Lee", "30", "F", "INTJ", "INTJ", {1, 9, 2, 18, 15, 5, 4, 16}});
  p.set_file("FILE.PRF", record_file_bytes({record, record}));
  WatchedFiles files(p);
  const StoredRecords got = read_stored_records(files);
  EXPECT_EQ(got.problem, "");
  ASSERT_EQ(got.records.size(), 2u);
  EXPECT_EQ(got.records[1], record);
  // The first open only asks whether the file is there: the lock is taken
  // only beside a record file, and the file read is the one under the lock.
  EXPECT_EQ(files.calls, "open close lock open read close unlock ");
  EXPECT_EQ(p.locks_held(), 0);
}

// No lock file (a reader makes none), or one this user may not open: read
// without the lock, as the program's loads read.
TEST(RecordReader, ALockThatCannotBeHadAtAllIsReadWithout) {
  for (const FileError error : {FileError::Missing, FileError::NoPermission, FileError::Other}) {
    ScriptedPlatform p;
    const auto record = stored({"Ann", "Lee", "30", "F", "INTJ", "INTJ", {1, 9, 2, 18, 15, 5, 4, 16}});
    p.set_file("FILE.PRF", record_file_bytes({record}));
    p.fail_file_call(FileCall::Lock, 1, error);
    WatchedFiles files(p);
    const StoredRecords got = read_stored_records(files);
    EXPECT_EQ(got.problem, "");
    ASSERT_EQ(got.records.size(), 1u);
    EXPECT_EQ(got.records[0], record);
    EXPECT_EQ(files.calls, "open close lock(failed) open read close ");
  }
}

// A copy killed in the middle of an erase in place left its journal: what
// is read is the records as they were, and the file is left for the program
// to put right.
TEST(RecordReader, ReadsTheRecordsAKilledEraseLeftAsTheyWere) {
  const auto ann = stored({"Ann", "Lee", "30", "F", "INTJ", "INTJ", {1, 9, 2, 18, 15, 5, 4, 16}});
  const auto bo = stored({"Bo", "Li", "9", "M", "ESFP", "ESFP", {9, 1, 2, 18, 5, 15, 14, 6}});
  const std::vector<std::uint8_t> before = record_file_bytes({ann, bo});
  std::vector<std::uint8_t> torn = before;
  std::copy(before.begin() + 120, before.begin() + 180, torn.begin() + 60);  // Bo moved down, the count not yet
  RecordJournal journal;
  const ByteRange ranges[] = {{60, 120}, {0, 2}};
  ASSERT_TRUE(journal.fill(ranges, before));
  ScriptedPlatform p;
  p.set_file("FILE.PRF", torn);
  p.set_journal("FILE.PRF", {journal.bytes().begin(), journal.bytes().end()});
  const StoredRecords got = read_stored_records(p);
  EXPECT_EQ(got.problem, "");
  EXPECT_EQ(got.records, (std::vector<AssessmentRecord>{ann, bo}));
  EXPECT_EQ(*p.file("FILE.PRF"), torn) << "a reader writes nothing";
}

TEST(RecordReader, ProblemsLeaveTheFileAsItWas) {
  const auto file_of_two = record_file_bytes({stored({"Ann", "Lee", "30", "F", "INTJ", "INTJ", {}}),
                                              stored({"Bo", "Li", "9", "M", "ESFP", "ESFP", {}})});
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;  // empty: no file
    bool present;
    FileCall failing;
    FileError error;
    std::string problem;
    std::string calls;
  } cases[] = {
      {"missing", {}, false, FileCall::Write, FileError::None, "does not exist", "open(failed) "},
      {"count above 250", with_count(file_of_two, 300), true, FileCall::Write, FileError::None,
       "is damaged: it counts 300 records, more than 250", "open close lock open read close unlock "},
      {"too short for its count", {file_of_two.begin(), file_of_two.begin() + 150}, true, FileCall::Write,
       FileError::None, "is damaged: its 150 bytes are too few for the 2 records it counts",
       "open close lock open read close unlock "},
      {"one byte", {0}, true, FileCall::Write, FileError::None, "is damaged: one byte, too short to hold its count",
       "open close lock open read close unlock "},
      {"no permission", file_of_two, true, FileCall::OpenRead, FileError::NoPermission,
       "cannot be opened: permission denied", "open(failed) "},
      {"lock held by another copy", file_of_two, true, FileCall::Lock, FileError::Busy,
       "is in use: another copy of the program held its lock for 5 seconds", "open close lock(failed) "},
      {"read fails", file_of_two, true, FileCall::Read, FileError::Other, "cannot be read: a file error",
       "open close lock open read close unlock "},
  };
  for (const auto& c : cases) {
    ScriptedPlatform p;
    if (c.present) p.set_file("FILE.PRF", c.bytes);
    if (c.error != FileError::None) p.fail_file_call(c.failing, 1, c.error);
    WatchedFiles files(p);
    const StoredRecords got = read_stored_records(files);
    EXPECT_EQ(got.problem, c.problem) << c.what;
    EXPECT_TRUE(got.records.empty()) << c.what;
    EXPECT_EQ(files.calls, c.calls) << c.what;
    EXPECT_EQ(p.locks_held(), 0) << c.what;
    EXPECT_EQ(p.commits(), 0) << c.what;
    if (c.present) {
      ASSERT_NE(p.file("FILE.PRF"), nullptr) << c.what;
      EXPECT_EQ(*p.file("FILE.PRF"), c.bytes) << c.what;
    } else {
      EXPECT_EQ(p.file("FILE.PRF"), nullptr) << c.what;
    }
  }
}

TEST(RecordReader, AnEmptyFileHoldsNoRecords) {
  ScriptedPlatform p;
  p.set_file("FILE.PRF", std::vector<std::uint8_t>{});
  const StoredRecords got = read_stored_records(p);
  EXPECT_EQ(got.problem, "");
  EXPECT_TRUE(got.records.empty());
}

}  // namespace
}  // namespace temperix
