#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "model/assessment_record.h"
#include "model/document_buffer.h"
#include "model/lock_wait.h"
#include "model/record_journal.h"
#include "model/record_status.h"
#include "platform/files.h"

namespace temperix {

inline constexpr std::string_view kRecordFileName = "FILE.PRF";

class RecordFile;

// Records to append in one change, chosen once the file has been read
// afresh under its lock, so that the choice sees what every other copy
// stored before it.
class RecordBatch {
 public:
  virtual ~RecordBatch() = default;
  // `file` holds what is stored now; the records to store after them, in order.
  virtual std::span<const AssessmentRecord> records_to_append(const RecordFile& file) = 0;
};

// FILE.PRF and its image in the document buffer: a header slot with the
// count, then 253 slots of 60 bytes, 16,000 bytes in all, always written whole.
//
// Two copies of the program may share the file. Every change therefore takes
// the file's lock, reads the file afresh, applies only its own change to what
// it read, and saves it through a replacement, so that a failure at any step
// leaves the file as it was. The image in memory then follows the file.
//
// Where the platform can only write the file in place, a change writes just
// the slots and the count it changes, and leaves the old records or the new
// ones at every moment: an append fills its slot before the count counts
// it; erasing all sets the count to 0 first; an erase, which moves the later
// records down, first keeps the old bytes of what it overwrites in the
// lock's journal, and the next copy to take the lock after a crash puts them
// back. Before any of that the file is made whole in size with its disk
// space reserved, as is the journal's, so no write can find the disk full,
// and a failure puts back what was written.
class RecordFile {
 public:
  static constexpr std::uint16_t kMaxRecords = 250;
  static constexpr std::uint16_t kSlotCount = 253;
  static constexpr std::size_t kUsedBytes = kRecordSize * (kSlotCount + 1u);

  RecordFile(Files& files, DocumentBuffer& buffer) : files_(files), buffer_(buffer) {}

  // Without a wait, the platform's own bounded wait for the lock is used.
  void set_lock_wait(LockWait* wait) { wait_ = wait; }

  // A missing file loads as an empty one, and is made by the first change.
  // A damaged or unreadable file leaves no image. Slots past the count are
  // taken as blank, whatever the file holds there. A lock that cannot be
  // had at all does not stop a load; one that another copy holds does.
  [[nodiscard]] RecordStatus load_record_file();
  // Stores the record after those now in the file; Full when they are 250.
  [[nodiscard]] RecordStatus append_record(const AssessmentRecord& record);
  // Stores the batch's records after those now in the file, all in one
  // change or none: Full, and nothing written, when they do not all fit.
  [[nodiscard]] RecordStatus append_records(RecordBatch& batch);
  // Removes the record the loaded image holds in slot s (1 to the count). It
  // is found again in the file by its 60 bytes, as another copy may have
  // moved it; when it is gone already nothing is written.
  [[nodiscard]] RecordStatus erase_record_slot(std::uint16_t slot);
  [[nodiscard]] RecordStatus erase_all_records();
  // Whether a change could be saved now, as the save after an assessment
  // will need: the lock taken and the file opened as a save opens it,
  // nothing written and nothing left.
  [[nodiscard]] RecordStatus check_saving();
  // Makes the image a header with count 0 and 253 blank slots; the bytes
  // past the slots stay as they are.
  void build_empty_record_file();

  [[nodiscard]] bool loaded() const { return buffer_.content == BufferContent::RecordFile; }
  [[nodiscard]] std::uint16_t record_count() const { return loaded() ? record_count_ : 0; }
  [[nodiscard]] bool full() const { return record_count() >= kMaxRecords; }
  // Slot s (1 to 253) of the loaded image; a blank slot when there is none.
  [[nodiscard]] AssessmentRecord slot(std::uint16_t s) const;
  // Whether a stored record of the loaded image is these very 60 bytes.
  [[nodiscard]] bool holds(const AssessmentRecord& record) const;

 private:
  class LockScope;

  // The change a step made to the image, for writing it in place.
  struct Edit {
    // Restore: the old bytes a killed copy's journal kept, put back.
    enum class Kind : std::uint8_t { None, Append, Erase, EraseAll, Restore, AppendMany };
    Kind kind = Kind::None;
    std::uint16_t slot = 0;  // the slot appended to or erased; the first of many appended
    std::uint16_t last = 0;  // the count before an erase; the last of many appended
    RecordStatus unwritten = RecordStatus::Ok;  // with None: the status to end with
  };
  static constexpr std::size_t kMostSteps = RecordJournal::kMostRanges;
  // How long one try for a lock another copy holds may wait: a save takes a
  // few milliseconds, and the person's Esc is read between tries.
  static constexpr std::uint32_t kLockTryMilliseconds = 20;

  template <typename Change>
  RecordStatus change(Change&& apply);
  FileHandle take_lock(FileError& error);
  RecordStatus roll_back();
  RecordStatus read_image();
  RecordStatus write_record_file(const Edit& edit);
  RecordStatus write_in_place(FileHandle file, const Edit& edit);
  RecordStatus write_journaled(FileHandle file, std::span<const ByteRange> steps);
  // The writes of an edit in order; those before `committed` are undone on a
  // failure, those from it on only tidy slots past the count.
  std::size_t plan(const Edit& edit, std::array<ByteRange, kMostSteps>& steps, std::size_t& committed) const;
  bool write_range(FileHandle file, const std::uint8_t* from, ByteRange range, bool flush = true);
  [[nodiscard]] std::span<std::uint8_t, kRecordSize> slot_bytes(std::uint16_t s);
  void store_count(std::uint16_t count);

  Files& files_;
  DocumentBuffer& buffer_;
  LockWait* wait_ = nullptr;
  FileHandle lock_ = kNoFile;  // while a load or change holds it
  // The lock's journal as the lock was taken; whole while a killed copy's
  // change is not undone in the file, and a load then undoes it in memory.
  RecordJournal journal_;
  std::uint16_t record_count_ = 0;
  std::size_t file_size_ = 0;  // of the file as last read, up to 16,000
  // The image as read, to put back what a failed write in place changed.
  std::array<std::uint8_t, kDocumentBufferSize> before_{};
};

// A slot past the stored records: 23 spaces, CR, 36 spaces. The CR ends the
// last name, so the slot lists as an empty line.
AssessmentRecord blank_slot();

// Why a record file of `size` bytes whose first word is `count` cannot be
// used. Shorter than 16,000 bytes is no fault while every stored record is
// there, and an empty file holds no records.
enum class RecordFileFault : std::uint8_t { None, TooManyRecords, TooShort };
constexpr RecordFileFault record_file_fault(std::uint16_t count, std::size_t size) {
  if (size == 0) return RecordFileFault::None;
  if (count > RecordFile::kMaxRecords) return RecordFileFault::TooManyRecords;
  const std::size_t needed = count == 0 ? 2 : kRecordSize * (count + 1u);
  return size < needed ? RecordFileFault::TooShort : RecordFileFault::None;
}

// One read of FILE.PRF's bytes into `image` (at least its first two bytes
// must be there beforehand: a one-byte file takes its count's high byte from
// them), judged as the program judges them, so that every reader of the file
// agrees on what it holds. A whole journal of the lock (read under it) is
// undone in the image first: it is what a copy killed in the middle of an
// erase left, and what the next change puts back in the file.
struct RecordFileBytes {
  bool opened = false;
  FileError error = FileError::None;  // of the open, or of the read
  std::size_t size = 0;
  std::uint16_t count = 0;
  RecordFileFault fault = RecordFileFault::None;
  [[nodiscard]] bool read() const { return opened && error == FileError::None; }
};
RecordFileBytes read_record_file_bytes(Files& files, std::span<std::uint8_t> image,
                                       const RecordJournal* journal = nullptr);

}  // namespace temperix
