#include "cli/record_reader.h"

#include <cstring>
#include <utility>

#include "model/document_buffer.h"
#include "model/record_file.h"
#include "model/record_journal.h"

namespace temperix {
namespace {

std::string reason(FileError error) {
  switch (error) {
    case FileError::Missing:
      return "no such file";
    case FileError::NoPermission:
      return "permission denied";
    case FileError::Damaged:
      return "not a record file";
    default:
      return "a file error";
  }
}

StoredRecords problem(std::string text) { return {{}, std::move(text)}; }

}  // namespace

StoredRecords read_stored_records(Files& files) {
  const FileHandle probe = files.open_read(kRecordFileName);
  if (probe == kNoFile) {
    const FileError error = files.last_error();
    return problem(error == FileError::Missing ? "does not exist" : "cannot be opened: " + reason(error));
  }
  files.close(probe);

  // A lock that cannot be had at all (no lock file, which a reader does not
  // make, or one this user may not open) does not stop the read, as it does
  // not stop the program's loads: every save leaves a whole file at each
  // step. Only a copy holding it does.
  const FileHandle lock = files.lock(kRecordFileName);
  if (lock == kNoFile && files.last_error() == FileError::Busy)
    return problem("is in use: another copy of the program held its lock for " +
                   std::to_string(Files::kLockWaitMilliseconds / 1000) + " seconds");
  RecordJournal journal;
  if (lock != kNoFile) (void)journal.read(files, lock);
  std::vector<std::uint8_t> image(kDocumentBufferSize, 0);
  const RecordFileBytes read = read_record_file_bytes(files, image, &journal);
  if (lock != kNoFile) files.unlock(lock);
  if (!read.read())
    return problem(read.error == FileError::Missing ? "does not exist" : "cannot be read: " + reason(read.error));

  const std::size_t size = read.size;
  const std::uint16_t count = read.count;
  if (size == 1) return problem("is damaged: one byte, too short to hold its count");
  switch (read.fault) {
    case RecordFileFault::TooManyRecords:
      return problem("is damaged: it counts " + std::to_string(count) + " records, more than " +
                     std::to_string(RecordFile::kMaxRecords));
    case RecordFileFault::TooShort:
      return problem("is damaged: its " + std::to_string(size) + " bytes are too few for the " + std::to_string(count) +
                     " records it counts");
    case RecordFileFault::None:
      break;
  }

  // An empty file holds no records, as the program sees it.
  StoredRecords stored;
  stored.records.resize(count);
  for (std::size_t s = 1; s <= count; ++s) std::memcpy(&stored.records[s - 1], image.data() + kRecordSize * s, kRecordSize);
  return stored;
}

}  // namespace temperix
