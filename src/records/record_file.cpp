#include "records/record_file.h"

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
    default:
      return RecordStatus::NotWritten;
  }
}

// Holds the record file's lock for one load or change.
class LockScope {
 public:
  explicit LockScope(Files& files) : files_(files), handle_(files.lock(kRecordFileName)) {}
  ~LockScope() {
    if (held()) files_.unlock(handle_);
  }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;
  [[nodiscard]] bool held() const { return handle_ != kNoFile; }

 private:
  Files& files_;
  FileHandle handle_;
};

}  // namespace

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

RecordStatus RecordFile::read_image() {
  buffer_.content = BufferContent::Nothing;
  record_count_ = 0;
  const FileHandle file = files_.open_read(kRecordFileName);
  if (file == kNoFile && files_.last_error() != FileError::Missing) return RecordStatus::Unreadable;

  // A short file fills the start of an empty image, so no bytes of an
  // earlier document show through.
  std::fill(buffer_.bytes.begin() + kUsedBytes, buffer_.bytes.end(), std::uint8_t{0});
  build_empty_record_file();
  if (file == kNoFile) return RecordStatus::Ok;

  buffer_.content = BufferContent::Nothing;
  const std::ptrdiff_t got = files_.read(file, buffer_.bytes);
  files_.close(file);
  if (got < 0) return RecordStatus::Unreadable;
  const auto size = static_cast<std::size_t>(got);
  const auto count = static_cast<std::uint16_t>(buffer_.bytes[0] | buffer_.bytes[1] << 8);
  if (record_file_fault(count, size) != RecordFileFault::None) return RecordStatus::Damaged;
  record_count_ = count;
  buffer_.content = BufferContent::RecordFile;
  return RecordStatus::Ok;
}

RecordStatus RecordFile::write_record_file() {
  const FileHandle file = files_.begin_replace(kRecordFileName);
  if (file == kNoFile) return write_failure(files_.last_error());
  const std::ptrdiff_t written = files_.write(file, buffer_.bytes);
  if (written != static_cast<std::ptrdiff_t>(kDocumentBufferSize) || !files_.flush(file)) {
    const RecordStatus status = write_failure(files_.last_error());
    files_.abort_replace(file);
    return status;
  }
  if (!files_.commit_replace(file)) return write_failure(files_.last_error());
  return RecordStatus::Ok;
}

RecordStatus RecordFile::load_record_file() {
  // Unlocked, a load could see a half-done write in place; where no lock can
  // be had it reads all the same.
  const LockScope lock(files_);
  return read_image();
}

// `apply` changes the fresh image and gives nothing, or gives the status to
// end with, unwritten.
template <typename Change>
RecordStatus RecordFile::change(Change&& apply) {
  const LockScope lock(files_);
  if (!lock.held()) return write_failure(files_.last_error());
  RecordStatus status = read_image();
  if (status != RecordStatus::Ok) return status;
  if (const std::optional<RecordStatus> unwritten = apply()) return *unwritten;
  status = write_record_file();
  // The file is as it was: so is the image.
  if (status != RecordStatus::Ok) (void)read_image();
  return status;
}

RecordStatus RecordFile::append_record(const AssessmentRecord& record) {
  return change([&]() -> std::optional<RecordStatus> {
    if (record_count_ >= kMaxRecords) return RecordStatus::Full;
    const auto s = static_cast<std::uint16_t>(record_count_ + 1);
    std::memcpy(slot_bytes(s).data(), &record, kRecordSize);
    store_count(s);
    return std::nullopt;
  });
}

RecordStatus RecordFile::erase_record_slot(std::uint16_t slot_number) {
  if (slot_number < 1 || slot_number > record_count()) return RecordStatus::Ok;
  const AssessmentRecord chosen = slot(slot_number);
  return change([&]() -> std::optional<RecordStatus> {
    const auto holds_chosen = [&](std::uint16_t s) {
      return std::memcmp(slot_bytes(s).data(), &chosen, kRecordSize) == 0;
    };
    std::uint16_t found = slot_number <= record_count_ && holds_chosen(slot_number) ? slot_number : 0;
    for (std::uint16_t s = 1; found == 0 && s <= record_count_; ++s)
      if (holds_chosen(s)) found = s;
    if (found == 0) return RecordStatus::Ok;

    const std::uint16_t last = record_count_;
    std::memmove(slot_bytes(found).data(), slot_bytes(found).data() + kRecordSize,
                 kRecordSize * static_cast<std::size_t>(last - found));
    const AssessmentRecord blank = blank_slot();
    std::memcpy(slot_bytes(last).data(), &blank, kRecordSize);
    store_count(static_cast<std::uint16_t>(last - 1));
    return std::nullopt;
  });
}

RecordStatus RecordFile::erase_all_records() {
  return change([&]() -> std::optional<RecordStatus> {
    build_empty_record_file();
    return std::nullopt;
  });
}

}  // namespace temperix
