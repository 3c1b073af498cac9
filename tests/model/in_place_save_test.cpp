// Saves where the platform can only write the old file in place: a copy
// killed after any write leaves what the next copy loads as the old records
// or the new ones, never a mixture, and a failure puts the file back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/scripted/scripted_platform.h"
#include "model/record_file.h"
#include "model/record_journal.h"
#include "record_fixtures.h"

namespace temperix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The n of numbered_record(n), or -1 for any other record.
int number_of(const Bytes& slot) {
  static const std::map<Bytes, int> kNumbers = [] {
    std::map<Bytes, int> m;
    for (int n = 1; n <= 300; ++n) m[testing::record_bytes(testing::numbered_record(n))] = n;
    return m;
  }();
  const auto found = kNumbers.find(slot);
  return found == kNumbers.end() ? -1 : found->second;
}

// The numbers of the records a file holds, as a load shows them; nullopt
// when a slot within the count holds anything but a numbered record.
std::optional<std::vector<int>> stored_numbers(const Bytes& file) {
  const int count = testing::count_of(file);
  if (count < 0 || count > 250 || file.size() < 60u * static_cast<std::size_t>(count + 1)) return std::nullopt;
  std::vector<int> numbers;
  for (int s = 1; s <= count; ++s) {
    numbers.push_back(number_of(testing::slot_of(file, static_cast<std::size_t>(s))));
    if (numbers.back() < 0) return std::nullopt;
  }
  return numbers;
}

// What the next copy to take the lock loads from a file and the lock's
// journal as a killed copy left them, and the file it leaves behind.
struct NextCopy {
  std::optional<std::vector<int>> loaded;
  std::optional<std::vector<int>> stored;
  bool journal_whole = false;
};
NextCopy next_copy(const Bytes& file, const Bytes* journal) {
  ScriptedPlatform p;
  p.set_file("FILE.PRF", file);
  if (journal != nullptr) p.set_journal("FILE.PRF", *journal);
  p.save_in_place(true);
  DocumentBuffer buffer;
  RecordFile records{p, buffer};
  NextCopy next;
  if (records.load_record_file() == RecordStatus::Ok) {
    std::vector<int> numbers;
    for (std::uint16_t s = 1; s <= records.record_count(); ++s) numbers.push_back(number_of(testing::record_bytes(records.slot(s))));
    next.loaded = numbers;
  }
  next.stored = stored_numbers(*p.file("FILE.PRF"));
  if (const Bytes* left = p.journal("FILE.PRF")) {
    ScriptedPlatform reader;
    RecordJournal seen;
    reader.set_journal("FILE.PRF", *left);
    const FileHandle lock = reader.lock("FILE.PRF");
    next.journal_whole = seen.read(reader, lock);
    reader.unlock(lock);
  }
  return next;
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

// The file and the journal after each write are what a copy killed at that
// moment leaves: the next copy loads the old records or the new ones, never
// a record twice or one missing, and leaves the file holding what it loaded.
TEST(InPlaceSave, EveryWriteLeavesTheOldRecordsOrTheNew) {
  for (const Change& c : changes()) {
    SCOPED_TRACE(c.what);
    InPlace run(c);
    const std::vector<int>& after = c.after;
    int writes = 0;
    run.p.after_each_write = [&](const Bytes& file) {
      ++writes;
      const NextCopy next = next_copy(file, run.p.journal("FILE.PRF"));
      ASSERT_TRUE(next.loaded.has_value()) << "after write " << writes;
      EXPECT_TRUE(*next.loaded == c.before || *next.loaded == after) << "after write " << writes << ": "
                                                                      << ::testing::PrintToString(*next.loaded);
      EXPECT_EQ(next.stored, next.loaded) << "after write " << writes;
      EXPECT_FALSE(next.journal_whole) << "after write " << writes;
    };
    ASSERT_EQ(c.run(run.records), RecordStatus::Ok);
    EXPECT_GT(writes, 0);
    run.p.after_each_write = nullptr;
    InPlace replaced(c);
    replaced.p.save_in_place(false);
    ASSERT_EQ(c.run(replaced.records), RecordStatus::Ok);
    EXPECT_EQ(run.file(), replaced.file()) << "the same file a replacement gives";
    EXPECT_EQ(run.p.commits(), 1);
    EXPECT_EQ(run.records.record_count(), after.size());
    EXPECT_EQ(next_copy(run.file(), run.p.journal("FILE.PRF")).loaded, after) << "a done change stands";
  }
}

// A journal cut short while it was written, or spoilt once its change was
// done, undoes nothing: the file is loaded as it is and not written.
TEST(InPlaceSave, AJournalThatIsNotWholeIsIgnored) {
  const Bytes file = testing::record_file_of(5);
  Bytes whole;
  {
    InPlace run(changes()[3]);
    run.p.after_each_write = [&](const Bytes&) {
      if (whole.empty() && run.p.journal("FILE.PRF") != nullptr) whole = *run.p.journal("FILE.PRF");
    };
    ASSERT_EQ(run.records.erase_record_slot(1), RecordStatus::Ok);
  }
  ASSERT_GT(whole.size(), 80u);
  Bytes flipped = whole;
  flipped[whole.size() / 2] ^= 0x01;
  const struct {
    const char* what;
    Bytes journal;
  } cases[] = {
      {"cut after its header", Bytes(whole.begin(), whole.begin() + 16)},
      {"cut before its sum", Bytes(whole.begin(), whole.end() - 1)},
      {"a byte changed", flipped},
      {"spoilt", [&] {
         Bytes spoilt = whole;
         std::fill(spoilt.begin(), spoilt.begin() + 16, std::uint8_t{0});
         return spoilt;
       }()},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPlatform p;
    p.set_file("FILE.PRF", file);
    p.set_journal("FILE.PRF", c.journal);
    DocumentBuffer buffer;
    RecordFile records{p, buffer};
    ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
    EXPECT_EQ(records.record_count(), 5);
    EXPECT_EQ(*p.file("FILE.PRF"), file);
    EXPECT_EQ(p.commits(), 0);
  }
}

// Where the killed copy's change cannot be undone in the file, loads undo
// it in memory and no change is written over it, until a copy that can
// write comes.
TEST(InPlaceSave, AJournalThatCannotBeUndoneYetStopsEveryChange) {
  Bytes torn;
  Bytes journal;
  {
    InPlace run(changes()[3]);
    run.p.after_each_write = [&](const Bytes& file) {
      if (torn.empty() && file != testing::record_file_of(5)) {
        torn = file;
        journal = *run.p.journal("FILE.PRF");
      }
    };
    ASSERT_EQ(run.records.erase_record_slot(1), RecordStatus::Ok);
  }
  ASSERT_FALSE(torn.empty());
  ScriptedPlatform p;
  p.set_file("FILE.PRF", torn);
  p.set_journal("FILE.PRF", journal);
  p.save_in_place(true);
  DocumentBuffer buffer;
  RecordFile records{p, buffer};
  p.fail_file_call(FileCall::BeginReplace, 1, FileError::ReadOnly);
  p.fail_file_call(FileCall::BeginReplace, 2, FileError::ReadOnly);
  ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
  EXPECT_EQ(records.record_count(), 5);
  EXPECT_EQ(records.slot(5), testing::numbered_record(5));
  EXPECT_EQ(records.append_record(testing::numbered_record(6)), RecordStatus::ReadOnly);
  EXPECT_EQ(*p.file("FILE.PRF"), torn);

  ASSERT_EQ(records.append_record(testing::numbered_record(6)), RecordStatus::Ok);
  EXPECT_EQ(*p.file("FILE.PRF"), testing::record_file_of(6));
  EXPECT_FALSE(next_copy(*p.file("FILE.PRF"), p.journal("FILE.PRF")).journal_whole);
}

// An erase in place keeps its journal in the lock's file; where that may
// not be written it is refused and says so, while an append, which needs
// no journal, is saved.
TEST(InPlaceSave, AnEraseWithoutItsJournalIsRefused) {
  InPlace run(changes()[3]);
  run.p.journals_read_only(true);
  EXPECT_EQ(run.records.erase_record_slot(1), RecordStatus::NoJournal);
  EXPECT_EQ(run.file(), testing::record_file_of(5));
  EXPECT_EQ(record_message(RecordAction::Erase, RecordStatus::NoJournal),
            " Record not erased: FILE.PRF.lock cannot be written  ");
  EXPECT_EQ(run.records.append_record(testing::numbered_record(6)), RecordStatus::Ok);
  EXPECT_EQ(run.file(), testing::record_file_of(6));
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

// Any write, flush or journal write failing before the change stands
// leaves the file as it was, byte for byte, and says why; one failing after
// it, while the slots past the count are tidied, does not undo the change.
TEST(InPlaceSave, AFailureBeforeTheCountPutsTheFileBack) {
  for (const Change& c : changes()) {
    int refused = 0;
    for (const FileCall call : {FileCall::Write, FileCall::Flush, FileCall::Reserve, FileCall::Journal}) {
      for (int nth = 1; nth <= (call == FileCall::Reserve ? 1 : call == FileCall::Journal ? 2 : 6); ++nth) {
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
