#include "model/record_file.h"

#include <algorithm>
#include <cstring>

namespace temperix {
namespace {

constexpr std::string_view kNotice = "Temperix assessment records - written by the program";
constexpr std::size_t kNoticeSize = 58;
static_assert(kNotice.size() <= kNoticeSize);

RecordStatus write_failure(FileError error) {
  switch (error) {
    case FileError::NoPermission:
      return RecordStatus::NoPermission;
    case FileError::ReadOnly:
      return RecordStatus::ReadOnly;
    case FileError::DiskFull:
      return RecordStatus::DiskFull;
    case FileError::Damaged:
      return RecordStatus::Damaged;
    default:
      return RecordStatus::NotWritten;
  }
}

RecordStatus journal_failure(FileError error) {
  switch (error) {
    case FileError::DiskFull:
      return RecordStatus::DiskFull;
    case FileError::NoPermission:
    case FileError::ReadOnly:
      return RecordStatus::NoJournal;
    default:
      return RecordStatus::NotWritten;
  }
}

}  // namespace

// Holds the record file's lock for one load or change, and first undoes
// what a copy killed in the middle of an erase left.
class RecordFile::LockScope {
 public:
  explicit LockScope(RecordFile& records)
      : records_(records), handle_(records.take_lock(error_)) {
    records_.lock_ = handle_;
    records_.journal_.forget();
    if (held()) undone_ = records_.roll_back();
  }
  ~LockScope() {
    records_.lock_ = kNoFile;
    if (held()) records_.files_.unlock(handle_);
  }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;
  [[nodiscard]] bool held() const { return handle_ != kNoFile; }
  [[nodiscard]] bool busy() const { return !held() && error_ == FileError::Busy; }
  // A lock file that cannot be made on a read-only disk: FILE.PRF is read-only too.
  [[nodiscard]] RecordStatus failure() const {
    if (busy()) return RecordStatus::Busy;
    return error_ == FileError::ReadOnly ? RecordStatus::ReadOnly : RecordStatus::NoLock;
  }
  // Why a killed copy's change could not be undone in the file: no change
  // may then be written over it.
  [[nodiscard]] RecordStatus undone() const { return undone_; }

 private:
  RecordFile& records_;
  FileError error_ = FileError::None;
  FileHandle handle_;
  RecordStatus undone_ = RecordStatus::Ok;
};

AssessmentRecord blank_slot() {
  AssessmentRecord r{};
  std::array<std::uint8_t, kRecordSize> bytes{};
  bytes.fill(' ');
  bytes[23] = kFieldEnd;
  std::memcpy(&r, bytes.data(), kRecordSize);
  return r;
}

std::span<std::uint8_t, kRecordSize> RecordFile::slot_bytes(std::uint16_t s) {
  return std::span<std::uint8_t, kRecordSize>(buffer_.bytes.data() + kRecordSize * s, kRecordSize);
}

AssessmentRecord RecordFile::slot(std::uint16_t s) const {
  AssessmentRecord r = blank_slot();
  if (loaded() && s >= 1 && s <= kSlotCount) std::memcpy(&r, buffer_.bytes.data() + kRecordSize * s, kRecordSize);
  return r;
}

bool RecordFile::holds(const AssessmentRecord& record) const {
  for (std::uint16_t s = 1; loaded() && s <= record_count_; ++s)
    if (std::memcmp(buffer_.bytes.data() + kRecordSize * s, &record, kRecordSize) == 0) return true;
  return false;
}

void RecordFile::store_count(std::uint16_t count) {
  record_count_ = count;
  buffer_.bytes[0] = static_cast<std::uint8_t>(count & 0xFF);
  buffer_.bytes[1] = static_cast<std::uint8_t>(count >> 8);
}

void RecordFile::build_empty_record_file() {
  auto header = slot_bytes(0);
  std::fill(header.begin(), header.end(), std::uint8_t{' '});
  std::copy(kNotice.begin(), kNotice.end(), header.begin() + 2);
  const AssessmentRecord blank = blank_slot();
  for (std::uint16_t s = 1; s <= kSlotCount; ++s) std::memcpy(slot_bytes(s).data(), &blank, kRecordSize);
  store_count(0);
  buffer_.content = BufferContent::RecordFile;
}

// The person's wait is told between short tries, each of which waits on
// its own for a copy that is saving, so the lock is taken soon after it is
// let go rather than at the next tick of the screen's clock.
FileHandle RecordFile::take_lock(FileError& error) {
  const auto attempt = [&] {
    const FileHandle lock =
        wait_ == nullptr ? files_.lock(kRecordFileName) : files_.lock_within(kRecordFileName, kLockTryMilliseconds);
    error = lock == kNoFile ? files_.last_error() : FileError::None;
    return lock;
  };
  FileHandle lock = attempt();
  if (wait_ == nullptr || error != FileError::Busy) return lock;
  while (lock == kNoFile && error == FileError::Busy && wait_->wait_on()) lock = attempt();
  wait_->end_wait();
  return lock;
}

// A copy killed in the middle of an erase in place left its journal whole:
// the old bytes go back into the file before anything else reads it. Where
// they cannot, the journal stays for a copy that can, and loads meanwhile
// undo it in memory.
RecordStatus RecordFile::roll_back() {
  files_.reserve_journal(lock_, RecordJournal::kMostBytes);
  if (!journal_.read(files_, lock_)) return RecordStatus::Ok;
  RecordStatus status = read_image();
  if (status != RecordStatus::Ok) return status;
  // With the file gone there is nothing to undo.
  if (file_size_ > 0) {
    before_ = buffer_.bytes;
    status = write_record_file(Edit{Edit::Kind::Restore, 0, 0, RecordStatus::Ok});
    if (status != RecordStatus::Ok) return status;
  }
  if (!files_.write_journal(lock_, RecordJournal::spoiled())) return journal_failure(files_.last_error());
  journal_.forget();
  return RecordStatus::Ok;
}

RecordFileBytes read_record_file_bytes(Files& files, std::span<std::uint8_t> image, const RecordJournal* journal) {
  RecordFileBytes read;
  const FileHandle file = files.open_read(kRecordFileName);
  if (file == kNoFile) {
    read.error = files.last_error();
    return read;
  }
  read.opened = true;
  const std::ptrdiff_t got = files.read(file, image);
  if (got < 0) read.error = files.last_error();
  files.close(file);
  if (got < 0) return read;
  read.size = static_cast<std::size_t>(got);
  if (journal != nullptr && journal->whole()) {
    journal->undo(image);
    for (std::size_t k = 0; k < journal->range_count(); ++k) {
      const ByteRange r = journal->range(k);
      read.size = std::max(read.size, std::size_t{r.offset} + r.length);
    }
  }
  read.count = static_cast<std::uint16_t>(image[0] | image[1] << 8);
  read.fault = record_file_fault(read.count, read.size);
  return read;
}

RecordStatus RecordFile::read_image() {
  buffer_.content = BufferContent::Nothing;
  record_count_ = 0;
  file_size_ = 0;
  // A short file fills the start of an empty image, so no bytes of an
  // earlier document show through.
  std::fill(buffer_.bytes.begin() + kUsedBytes, buffer_.bytes.end(), std::uint8_t{0});
  build_empty_record_file();
  buffer_.content = BufferContent::Nothing;
  const RecordFileBytes read = read_record_file_bytes(files_, buffer_.bytes, &journal_);
  if (!read.opened && read.error == FileError::Damaged) return RecordStatus::Damaged;
  if (!read.opened && read.error != FileError::Missing) return RecordStatus::Unreadable;
  if (!read.opened) {
    buffer_.content = BufferContent::RecordFile;
    return RecordStatus::Ok;
  }
  if (!read.read()) return RecordStatus::Unreadable;
  if (read.fault != RecordFileFault::None) return RecordStatus::Damaged;
  const std::uint16_t count = read.count;
  const std::size_t size = read.size;
  // What lies past the count was never stored, or is what a copy that died
  // while writing in place left: the list shows none of it.
  const AssessmentRecord blank = blank_slot();
  for (std::uint16_t s = static_cast<std::uint16_t>(count + 1); s <= kSlotCount; ++s)
    std::memcpy(slot_bytes(s).data(), &blank, kRecordSize);
  record_count_ = count;
  file_size_ = size;
  buffer_.content = BufferContent::RecordFile;
  return RecordStatus::Ok;
}

RecordStatus RecordFile::write_record_file(const Edit& edit) {
  const FileHandle file = files_.begin_replace(kRecordFileName);
  if (file == kNoFile) return write_failure(files_.last_error());
  if (files_.in_place(file)) return write_in_place(file, edit);
  const std::ptrdiff_t written = files_.seek(file, 0) ? files_.write(file, buffer_.bytes) : -1;
  if (written != static_cast<std::ptrdiff_t>(kDocumentBufferSize) || !files_.flush(file)) {
    const RecordStatus status = write_failure(files_.last_error());
    files_.abort_replace(file);
    return status;
  }
  if (!files_.commit_replace(file)) return write_failure(files_.last_error());
  return RecordStatus::Ok;
}

bool RecordFile::write_range(FileHandle file, const std::uint8_t* from, ByteRange range, bool flush) {
  if (range.length == 0) return true;
  return files_.seek(file, range.offset) &&
         files_.write(file, std::span<const std::uint8_t>(from + range.offset, range.length)) ==
             static_cast<std::ptrdiff_t>(range.length) &&
         (!flush || files_.flush(file));
}

std::size_t RecordFile::plan(const Edit& edit, std::array<ByteRange, kMostSteps>& steps,
                             std::size_t& committed) const {
  const auto slots = [](std::size_t first, std::size_t last) {
    return ByteRange{static_cast<std::uint16_t>(kRecordSize * first),
                     static_cast<std::uint16_t>(kRecordSize * (last - first + 1))};
  };
  constexpr ByteRange kCount{0, 2};
  std::size_t n = 0;
  switch (edit.kind) {
    case Edit::Kind::Append:
      steps[n++] = slots(edit.slot, edit.slot);
      steps[n++] = kCount;
      break;
    case Edit::Kind::AppendMany:
      // The new slots lie together; the count then takes them all at once.
      steps[n++] = slots(edit.slot, edit.last);
      steps[n++] = kCount;
      break;
    case Edit::Kind::Erase:
      // The later records down by one and the blank after them, then the count.
      steps[n++] = slots(edit.slot, edit.last);
      steps[n++] = kCount;
      break;
    case Edit::Kind::EraseAll:
      steps[n++] = ByteRange{0, kRecordSize};
      steps[n++] = slots(1, kSlotCount);
      break;
    case Edit::Kind::Restore:
      for (std::size_t k = 0; k < journal_.range_count() && n < steps.size(); ++k) steps[n++] = journal_.range(k);
      break;
    case Edit::Kind::None:
      break;
  }
  committed = 0;
  for (std::size_t k = 0; k < n; ++k)
    if (steps[k].offset == 0) committed = k + 1;
  return n;
}

RecordStatus RecordFile::write_in_place(FileHandle file, const Edit& edit) {
  // Whole in size and on disk first: from then on no write needs space. The
  // bytes added are those a load gave the missing part, so no record changes.
  const auto rest = static_cast<std::uint16_t>(kDocumentBufferSize - file_size_);
  const bool whole = files_.reserve(file, kDocumentBufferSize) &&
                     write_range(file, before_.data(), ByteRange{static_cast<std::uint16_t>(file_size_), rest});
  if (!whole) {
    const RecordStatus status = write_failure(files_.last_error());
    files_.abort_replace(file);
    return status;
  }

  std::array<ByteRange, kMostSteps> steps{};
  std::size_t committed = 0;
  const std::size_t n = plan(edit, steps, committed);
  if (edit.kind == Edit::Kind::Erase) return write_journaled(file, std::span(steps).first(n));
  // Putting a journal's bytes back may be cut short too: the journal stays.
  if (edit.kind == Edit::Kind::Restore) committed = n;
  for (std::size_t k = 0; k < n; ++k) {
    if (write_range(file, buffer_.bytes.data(), steps[k]) || k >= committed) continue;
    // The count still stands as it was: put the slots back as they were,
    // the one that failed included, so the file is the old one again.
    const RecordStatus status = write_failure(files_.last_error());
    for (std::size_t undo = k + 1; undo-- > 0;) (void)write_range(file, before_.data(), steps[undo]);
    files_.abort_replace(file);
    return status;
  }
  // Past the count the change stands; tidying the slots after it may fail
  // without harm, as a load takes them as blank.
  (void)files_.commit_replace(file);
  return RecordStatus::Ok;
}

// The old bytes go to the journal and onto the disk before the first byte
// of the file changes, and the journal is spoilt only once the change is on
// the disk: a copy killed at any moment between leaves what the next holder
// of the lock undoes.
RecordStatus RecordFile::write_journaled(FileHandle file, std::span<const ByteRange> steps) {
  if (!journal_.fill(steps, before_) || !files_.write_journal(lock_, journal_.bytes())) {
    const RecordStatus status = journal_.bytes().empty() ? RecordStatus::NotWritten : journal_failure(files_.last_error());
    files_.abort_replace(file);
    return status;
  }
  bool written = true;
  for (const ByteRange step : steps) written = written && write_range(file, buffer_.bytes.data(), step, false);
  written = written && files_.flush(file);
  RecordStatus failure = write_failure(files_.last_error());
  if (written) {
    if (files_.write_journal(lock_, RecordJournal::spoiled())) {
      (void)files_.commit_replace(file);
      return RecordStatus::Ok;
    }
    // The journal would undo the change at the next lock: undone now.
    failure = journal_failure(files_.last_error());
  }
  // Undone at once where that can be done; where not, the journal stays
  // whole, and the next holder of the lock undoes it.
  bool back = true;
  for (const ByteRange step : steps) back = back && write_range(file, before_.data(), step, false);
  if (back && files_.flush(file)) (void)files_.write_journal(lock_, RecordJournal::spoiled());
  files_.abort_replace(file);
  return failure;
}

RecordStatus RecordFile::load_record_file() {
  const LockScope lock(*this);
  if (lock.busy()) return RecordStatus::Busy;
  // Without a lock to be had at all, a load reads all the same: every write
  // leaves a whole file at each step.
  return read_image();
}

// `apply` changes the fresh image and tells what it changed, or what to end
// with unwritten.
template <typename Change>
RecordStatus RecordFile::change(Change&& apply) {
  const LockScope lock(*this);
  if (!lock.held()) return lock.failure();
  RecordStatus status = read_image();
  if (status != RecordStatus::Ok) return status;
  if (lock.undone() != RecordStatus::Ok) return lock.undone();
  before_ = buffer_.bytes;
  const Edit edit = apply();
  if (edit.kind == Edit::Kind::None) return edit.unwritten;
  status = write_record_file(edit);
  // The file is as it was, or as its journal will make it: so is the image.
  if (status != RecordStatus::Ok) {
    (void)journal_.read(files_, lock_);
    (void)read_image();
  }
  return status;
}

RecordStatus RecordFile::append_record(const AssessmentRecord& record) {
  return change([&]() -> Edit {
    if (record_count_ >= kMaxRecords) return Edit{Edit::Kind::None, 0, 0, RecordStatus::Full};
    const auto s = static_cast<std::uint16_t>(record_count_ + 1);
    std::memcpy(slot_bytes(s).data(), &record, kRecordSize);
    store_count(s);
    return Edit{Edit::Kind::Append, s, 0, RecordStatus::Ok};
  });
}

RecordStatus RecordFile::append_records(RecordBatch& batch) {
  return change([&]() -> Edit {
    const std::span<const AssessmentRecord> records = batch.records_to_append(*this);
    if (records.empty()) return Edit{};
    if (record_count_ + records.size() > kMaxRecords) return Edit{Edit::Kind::None, 0, 0, RecordStatus::Full};
    const auto first = static_cast<std::uint16_t>(record_count_ + 1);
    for (std::size_t i = 0; i < records.size(); ++i)
      std::memcpy(slot_bytes(static_cast<std::uint16_t>(first + i)).data(), &records[i], kRecordSize);
    const auto last = static_cast<std::uint16_t>(record_count_ + records.size());
    store_count(last);
    return Edit{Edit::Kind::AppendMany, first, last, RecordStatus::Ok};
  });
}

RecordStatus RecordFile::erase_record_slot(std::uint16_t slot_number) {
  if (slot_number < 1 || slot_number > record_count()) return RecordStatus::Ok;
  const AssessmentRecord chosen = slot(slot_number);
  return change([&]() -> Edit {
    const auto holds_chosen = [&](std::uint16_t s) {
      return std::memcmp(slot_bytes(s).data(), &chosen, kRecordSize) == 0;
    };
    std::uint16_t found = slot_number <= record_count_ && holds_chosen(slot_number) ? slot_number : 0;
    for (std::uint16_t s = 1; found == 0 && s <= record_count_; ++s)
      if (holds_chosen(s)) found = s;
    if (found == 0) return Edit{};

    const std::uint16_t last = record_count_;
    std::memmove(slot_bytes(found).data(), slot_bytes(found).data() + kRecordSize,
                 kRecordSize * static_cast<std::size_t>(last - found));
    const AssessmentRecord blank = blank_slot();
    std::memcpy(slot_bytes(last).data(), &blank, kRecordSize);
    store_count(static_cast<std::uint16_t>(last - 1));
    return Edit{Edit::Kind::Erase, found, last, RecordStatus::Ok};
  });
}

RecordStatus RecordFile::check_saving() {
  const LockScope lock(*this);
  if (!lock.held()) return lock.failure();
  if (lock.undone() != RecordStatus::Ok) return lock.undone();
  const FileHandle file = files_.begin_replace(kRecordFileName);
  if (file == kNoFile) return write_failure(files_.last_error());
  files_.abort_replace(file);
  return RecordStatus::Ok;
}

RecordStatus RecordFile::erase_all_records() {
  return change([&]() -> Edit {
    build_empty_record_file();
    return Edit{Edit::Kind::EraseAll, 0, 0, RecordStatus::Ok};
  });
}

}  // namespace temperix
