#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace temperix {

using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

// Why a file operation failed, in the terms a message to the person uses.
// Damaged covers a name that is not a regular file (a FIFO, a device, a
// directory); Busy a lock that another copy of the program holds.
enum class FileError : std::uint8_t { None, Missing, NoPermission, ReadOnly, DiskFull, Damaged, Busy, Other };

// Files named relative to the data directory, as the program's data sits
// beside it. Only regular files are opened.
class Files {
 public:
  // How long lock() waits for another copy of the program.
  static constexpr std::uint32_t kLockWaitMilliseconds = 5000;

  virtual ~Files() = default;
  [[nodiscard]] virtual FileHandle open_read(std::string_view name) = 0;
  // Also moves where the next write of a save goes.
  virtual bool seek(FileHandle file, std::uint32_t offset) = 0;
  // Bytes read, or -1 on failure.
  virtual std::ptrdiff_t read(FileHandle file, std::span<std::uint8_t> into) = 0;
  virtual void close(FileHandle file) = 0;

  // Saving a file so that a failure at any step leaves the old one as it
  // was. Mostly the handle begin_replace gives is a new file, which
  // commit_replace puts in the old one's place in one step (a missing file
  // is created). Where a new file could not take the old one's place as it
  // is (a file with several names, a link the user made, a directory the
  // user may not write in, a group the new file cannot carry) the handle is
  // the old file itself, and in_place says so: the caller then makes sure
  // with reserve that no write needs new disk space, and writes only what
  // changes, in an order that leaves a whole file after every step.
  // commit_replace and abort_replace both end the handle; neither undoes a
  // write in place. Call with the file's lock held.
  // The defaults save nothing, for platforms that only read.
  [[nodiscard]] virtual FileHandle begin_replace(std::string_view /*name*/) { return kNoFile; }
  [[nodiscard]] virtual bool in_place(FileHandle /*file*/) const { return false; }
  // Gives the file's first `size` bytes their disk space, changing no byte;
  // false (DiskFull) when the disk has not got it.
  virtual bool reserve(FileHandle /*file*/, std::uint32_t /*size*/) { return true; }
  // Writes at the handle's position. Bytes written: fewer than asked when
  // the disk filled, or -1.
  virtual std::ptrdiff_t write(FileHandle /*file*/, std::span<const std::uint8_t> /*bytes*/) { return -1; }
  // Puts what was written on the disk itself.
  virtual bool flush(FileHandle /*file*/) { return false; }
  virtual bool commit_replace(FileHandle /*file*/) { return false; }
  virtual void abort_replace(FileHandle /*file*/) {}

  // Excludes every other copy of the program, whoever runs it, from the
  // named file until unlock. lock waits up to kLockWaitMilliseconds while
  // another copy holds it, try_lock not at all, lock_within up to
  // `wait_ms` (a short wait, for a caller with more to do between tries);
  // each then fails with Busy. Any other failure means the lock cannot be
  // had, and nothing may be saved: there is no second lock to fall back on.
  [[nodiscard]] virtual FileHandle lock(std::string_view /*name*/) { return kNoFile; }
  [[nodiscard]] virtual FileHandle try_lock(std::string_view name) { return lock(name); }
  [[nodiscard]] virtual FileHandle lock_within(std::string_view name, std::uint32_t /*wait_ms*/) {
    return try_lock(name);
  }
  virtual void unlock(FileHandle /*lock*/) {}

  // A held lock also keeps a journal: bytes its holder writes before a
  // change in place, so that the next holder can put the old bytes back
  // after a crash. read_journal reads it from its start (bytes read, or -1);
  // write_journal writes `bytes` at its start and puts them on the disk
  // before it returns; reserve_journal gives it room for `size` bytes ahead,
  // so that a full disk later does not stop a change. Only a lock whose file
  // the holder may write keeps one; the defaults keep none.
  [[nodiscard]] virtual std::ptrdiff_t read_journal(FileHandle /*lock*/, std::span<std::uint8_t> /*into*/) {
    return 0;
  }
  virtual bool write_journal(FileHandle /*lock*/, std::span<const std::uint8_t> /*bytes*/) { return false; }
  virtual void reserve_journal(FileHandle /*lock*/, std::uint32_t /*size*/) {}

  // Why the last call that failed did so. Platforms that cannot tell say
  // that a failed open found no file, as a missing file is the usual cause.
  [[nodiscard]] virtual FileError last_error() const { return FileError::Missing; }
};

}  // namespace temperix
