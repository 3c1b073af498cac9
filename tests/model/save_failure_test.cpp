#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/scripted/scripted_platform.h"
#include "model/record_file.h"
#include "record_fixtures.h"

namespace temperix {
namespace {

struct Failure {
  const char* what;
  FileCall call;
  FileError error;
  std::optional<std::size_t> short_write;
  RecordStatus expected;
};

constexpr Failure kFailures[] = {
    {"lock", FileCall::Lock, FileError::Other, std::nullopt, RecordStatus::NoLock},
    {"lock held by another copy", FileCall::Lock, FileError::Busy, std::nullopt, RecordStatus::Busy},
    {"open to read afresh", FileCall::OpenRead, FileError::NoPermission, std::nullopt, RecordStatus::Unreadable},
    {"read afresh", FileCall::Read, FileError::Other, std::nullopt, RecordStatus::Unreadable},
    {"open the new file", FileCall::BeginReplace, FileError::NoPermission, std::nullopt, RecordStatus::NoPermission},
    {"open a read-only file", FileCall::BeginReplace, FileError::ReadOnly, std::nullopt, RecordStatus::ReadOnly},
    {"write", FileCall::Write, FileError::Other, std::nullopt, RecordStatus::NotWritten},
    {"write on a full disk", FileCall::Write, FileError::DiskFull, std::nullopt, RecordStatus::DiskFull},
    {"short write", FileCall::Write, FileError::DiskFull, 8000, RecordStatus::DiskFull},
    {"flush", FileCall::Flush, FileError::DiskFull, std::nullopt, RecordStatus::DiskFull},
    {"rename", FileCall::CommitReplace, FileError::Other, std::nullopt, RecordStatus::NotWritten},
};

struct Change {
  const char* what;
  RecordAction action;
  std::function<RecordStatus(RecordFile&)> run;
};

const Change kChanges[] = {
    {"append", RecordAction::Save, [](RecordFile& r) { return r.append_record(testing::numbered_record(4)); }},
    {"erase one", RecordAction::Erase, [](RecordFile& r) { return r.erase_record_slot(2); }},
    {"erase all", RecordAction::EraseAll, [](RecordFile& r) { return r.erase_all_records(); }},
};

// Each step of a save failing in turn leaves the file byte for byte as it
// was, releases the lock and the replacement, and says why.
TEST(SaveFailure, LeavesTheFileAsItWasAndSaysWhy) {
  for (const Change& change : kChanges) {
    for (const Failure& failure : kFailures) {
      SCOPED_TRACE(std::string(change.what) + ", failing " + failure.what);
      ScriptedPlatform p;
      DocumentBuffer buffer;
      RecordFile records(p, buffer);
      const auto before = testing::record_file_of(3);
      p.set_file("FILE.PRF", before);
      ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);

      if (failure.short_write)
        p.write_short(1, *failure.short_write);
      else
        p.fail_file_call(failure.call, 1, failure.error);
      const RecordStatus status = change.run(records);

      EXPECT_EQ(status, failure.expected);
      EXPECT_EQ(*p.file("FILE.PRF"), before);
      EXPECT_EQ(p.replacements_open(), 0);
      EXPECT_EQ(p.locks_held(), 0);
      const std::string_view message = record_message(change.action, status);
      EXPECT_EQ(message.size(), 53u);
      if (records.loaded()) {
        EXPECT_EQ(records.record_count(), 3) << "memory follows the unchanged file";
      }
    }
  }
}

TEST(SaveFailure, TheSaveAfterAFailureGoesThrough) {
  ScriptedPlatform p;
  DocumentBuffer buffer;
  RecordFile records(p, buffer);
  p.set_file("FILE.PRF", testing::record_file_of(3));
  p.fail_file_call(FileCall::Flush, 1, FileError::DiskFull);
  ASSERT_EQ(records.append_record(testing::numbered_record(4)), RecordStatus::DiskFull);
  ASSERT_EQ(records.append_record(testing::numbered_record(4)), RecordStatus::Ok);
  EXPECT_EQ(*p.file("FILE.PRF"), testing::record_file_of(4)) << "stored once, not twice";
}

}  // namespace
}  // namespace temperix
