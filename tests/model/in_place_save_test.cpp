// Saves where the platform can only write the old file in place: each write
// leaves the old records or the new ones, never a mixture, and a failure
// before the change is counted puts the file back.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/scripted/scripted_platform.h"
#include "model/record_file.h"
#include "record_fixtures.h"

namespace temperix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The numbers of the records a file holds, as a load shows them; nullopt
// when a slot within the count holds anything but a numbered record.
std::optional<std::vector<int>> stored_numbers(const Bytes& file) {
  static const std::map<Bytes, int> kNumbers = [] {
    std::map<Bytes, int> m;
    for (int n = 1; n <= 300; ++n) m[testing::record_bytes(testing::numbered_record(n))] = n;
    return m;
  }();
  const int count = testing::count_of(file);
  if (count < 0 || count > 250 || file.size() < 60u * static_cast<std::size_t>(count + 1)) return std::nullopt;
  std::vector<int> numbers;
  for (int s = 1; s <= count; ++s) {
    const auto found = kNumbers.find(testing::slot_of(file, static_cast<std::size_t>(s)));
    if (found == kNumbers.end()) return std::nullopt;
    numbers.push_back(found->second);
  }
  return numbers;
}

// `now` is `after` with one of its records twice, side by side: an erase
// moving the later records down, caught between two of them.
bool is_after_with_one_doubled(const std::vector<int>& now, const std::vector<int>& after) {
  if (now.size() != after.size() + 1) return false;
  for (std::size_t i = 0; i + 1 < now.size(); ++i) {
    if (now[i] != now[i + 1]) continue;
    std::vector<int> rest = now;
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
    if (rest == after) return true;
  }
  return false;
}

struct Change {
  const char* what;
  std::vector<int> before;
  std::vector<int> after;
  std::size_t kept_bytes;  // of the file before, when shorter than 16,000
  std::function<RecordStatus(RecordFile&)> run;
};

std::vector<int> upto(int n) {
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

std::vector<int> all_but_first(int n) {
  std::vector<int> v = upto(n);
  v.erase(v.begin());
  return v;
}

// Records numbered `first` to `last`, appended in one change.
class NumberedBatch final : public RecordBatch {
 public:
  NumberedBatch(int first, int last) {
    for (int n = first; n <= last; ++n) records_.push_back(testing::numbered_record(n));
  }
  std::span<const AssessmentRecord> records_to_append(const RecordFile&) override { return records_; }

 private:
  std::vector<AssessmentRecord> records_;
};

const std::vector<Change>& changes() {
  static const std::vector<Change> table = {
      {"append to 3", upto(3), upto(4), 16000,
       [](RecordFile& r) { return r.append_record(testing::numbered_record(4)); }},
      {"append to an empty file", {}, {1}, 16000,
       [](RecordFile& r) { return r.append_record(testing::numbered_record(1)); }},
      {"append to a short file of 3", upto(3), upto(4), 240,
       [](RecordFile& r) { return r.append_record(testing::numbered_record(4)); }},
      {"erase the first of 5", upto(5), {2, 3, 4, 5}, 16000, [](RecordFile& r) { return r.erase_record_slot(1); }},
      {"erase the middle of 5", upto(5), {1, 2, 4, 5}, 16000, [](RecordFile& r) { return r.erase_record_slot(3); }},
      {"erase the last of 5", upto(5), upto(4), 16000, [](RecordFile& r) { return r.erase_record_slot(5); }},
      {"erase the first of 250", upto(250), all_but_first(250), 16000,
       [](RecordFile& r) { return r.erase_record_slot(1); }},
      {"erase all of 5", upto(5), {}, 16000, [](RecordFile& r) { return r.erase_all_records(); }},
      {"append three at once to 3", upto(3), upto(6), 16000,
       [](RecordFile& r) {
         NumberedBatch batch(4, 6);
         return r.append_records(batch);
       }},
  };
  return table;
}

struct InPlace {
  ScriptedPlatform p;
  DocumentBuffer buffer;
  RecordFile records{p, buffer};

  explicit InPlace(const Change& c) {
    Bytes file = testing::record_file_with(c.before);
    file.resize(c.kept_bytes);
    p.set_file("FILE.PRF", file);
    p.save_in_place(true);
    EXPECT_EQ(records.load_record_file(), RecordStatus::Ok);
  }
  [[nodiscard]] const Bytes& file() const { return *p.file("FILE.PRF"); }
};

// The state after each write is what a copy killed at that moment leaves.
TEST(InPlaceSave, EveryWriteLeavesTheOldRecordsOrTheNew) {
  for (const Change& c : changes()) {
    SCOPED_TRACE(c.what);
    InPlace run(c);
    const std::vector<int>& after = c.after;
    int writes = 0;
    run.p.after_each_write = [&](const Bytes& file) {
      ++writes;
      const auto now = stored_numbers(file);
      ASSERT_TRUE(now.has_value()) << "after write " << writes << ": a slot that is no record";
      EXPECT_TRUE(*now == c.before || *now == after || is_after_with_one_doubled(*now, after))
          << "after write " << writes;
    };
    ASSERT_EQ(c.run(run.records), RecordStatus::Ok);
    EXPECT_GT(writes, 0);
    InPlace replaced(c);
    replaced.p.save_in_place(false);
    ASSERT_EQ(c.run(replaced.records), RecordStatus::Ok);
    EXPECT_EQ(run.file(), replaced.file()) << "the same file a replacement gives";
    EXPECT_EQ(run.p.commits(), 1);
    EXPECT_EQ(run.records.record_count(), after.size());
  }
}

// Only the slots and the count that change are written.
TEST(InPlaceSave, WritesOnlyWhatChanges) {
  struct Case {
    std::size_t change;
    std::size_t bytes;
  };
  // append: slot and count; erase s of c: c - s slots, the count, the blank.
  for (const Case k : {Case{0, 62}, Case{3, 4 * 60 + 2 + 60}, Case{5, 2 + 60}, Case{7, 15240}}) {
    const Change& c = changes()[k.change];
    SCOPED_TRACE(c.what);
    InPlace run(c);
    Bytes previous = run.file();
    std::size_t changed = 0;
    std::size_t written = 0;
    run.p.after_each_write = [&](const Bytes& file) {
      for (std::size_t i = 0; i < file.size(); ++i) changed += file[i] != previous[i] ? 1u : 0u;
      previous = file;
      ++written;
    };
    ASSERT_EQ(c.run(run.records), RecordStatus::Ok);
    EXPECT_LE(changed, k.bytes);
    EXPECT_GT(written, 0u);
  }
}

// Any write or flush failing before the count is written leaves the file
// as it was, byte for byte, and says why; one failing after it, while the
// slots past the count are tidied, does not undo a change that stands.
TEST(InPlaceSave, AFailureBeforeTheCountPutsTheFileBack) {
  for (const Change& c : changes()) {
    int refused = 0;
    for (const FileCall call : {FileCall::Write, FileCall::Flush, FileCall::Reserve}) {
      for (int nth = 1; nth <= (call == FileCall::Reserve ? 1 : 6); ++nth) {
        for (const bool short_write : {false, true}) {
          if (short_write && call != FileCall::Write) continue;
          SCOPED_TRACE(std::string(c.what) + ", call " + std::to_string(static_cast<int>(call)) + " #" +
                       std::to_string(nth) + (short_write ? " short" : ""));
          InPlace run(c);
          const Bytes before = run.file();
          if (short_write)
            run.p.write_short(nth, 1);
          else
            run.p.fail_file_call(call, nth, FileError::DiskFull);
          const RecordStatus status = c.run(run.records);
          const auto now = stored_numbers(run.file());
          ASSERT_TRUE(now.has_value());
          if (status == RecordStatus::Ok) {
            EXPECT_EQ(*now, c.after);
          } else {
            ++refused;
            EXPECT_EQ(status, RecordStatus::DiskFull);
            EXPECT_EQ(*now, c.before);
            // Bytes past the old end may now be blank slots; the rest is as it was.
            EXPECT_TRUE(std::equal(before.begin(), before.end(), run.file().begin()));
            EXPECT_EQ(run.records.record_count(), c.before.size()) << "memory follows the file";
          }
          EXPECT_EQ(run.p.replacements_open(), 0);
          EXPECT_EQ(run.p.locks_held(), 0);
        }
      }
    }
    EXPECT_GE(refused, 4) << c.what;
  }
}

// A crash while writing in place can leave a record past the count, where
// the browser lists every slot: a load shows none of it.
TEST(InPlaceSave, SlotsPastTheCountLoadAsBlank) {
  ScriptedPlatform p;
  DocumentBuffer buffer;
  RecordFile records{p, buffer};
  Bytes file = testing::record_file_of(4);
  file[0] = 3;
  p.set_file("FILE.PRF", file);
  ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
  EXPECT_EQ(records.record_count(), 3);
  EXPECT_EQ(records.slot(4), blank_slot());
  ASSERT_EQ(records.append_record(testing::numbered_record(9)), RecordStatus::Ok);
  EXPECT_EQ(*p.file("FILE.PRF"), testing::record_file_with({1, 2, 3, 9}));
}

}  // namespace
}  // namespace temperix
