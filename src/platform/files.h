#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace temperix {

using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

// Why a file operation failed, in the terms a message to the person uses.
enum class FileError : std::uint8_t { None, Missing, NoPermission, ReadOnly, DiskFull, Damaged, Other };

// Files named relative to the working directory, as the program's data sits
// beside it.
class Files {
 public:
  virtual ~Files() = default;
  [[nodiscard]] virtual FileHandle open_read(std::string_view name) = 0;
  virtual bool seek(FileHandle file, std::uint32_t offset) = 0;
  // Bytes read, or -1 on failure.
  virtual std::ptrdiff_t read(FileHandle file, std::span<std::uint8_t> into) = 0;
  virtual void close(FileHandle file) = 0;

  // Saving a whole file so that a failure at any step leaves the old one as
  // it was: the new content goes to the handle begin_replace gives, and
  // commit_replace puts it in the file's place in one step (a missing file is
  // created). Where no new file can be made beside the old one, the handle
  // writes the old file in place. commit_replace and abort_replace both end
  // the handle. Call with the file's lock held.
  // The defaults save nothing, for platforms that only read.
  [[nodiscard]] virtual FileHandle begin_replace(std::string_view /*name*/) { return kNoFile; }
  // Bytes written: fewer than asked when the disk filled, or -1.
  virtual std::ptrdiff_t write(FileHandle /*file*/, std::span<const std::uint8_t> /*bytes*/) { return -1; }
  // Puts what was written on the disk itself.
  virtual bool flush(FileHandle /*file*/) { return false; }
  virtual bool commit_replace(FileHandle /*file*/) { return false; }
  virtual void abort_replace(FileHandle /*file*/) {}

  // Excludes other copies of the program from the named file until unlock;
  // waits while another copy holds it.
  [[nodiscard]] virtual FileHandle lock(std::string_view /*name*/) { return kNoFile; }
  virtual void unlock(FileHandle /*lock*/) {}

  // Why the last call that failed did so. Platforms that cannot tell say
  // that a failed open found no file, as a missing file is the usual cause.
  [[nodiscard]] virtual FileError last_error() const { return FileError::Missing; }
};

}  // namespace temperix
