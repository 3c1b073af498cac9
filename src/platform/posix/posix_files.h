#pragma once
#include <limits.h>
#include <sys/stat.h>

#include <array>
#include <string_view>

#include "platform/files.h"

namespace temperix {

// Files of one directory on the real file system: the working directory, or
// one a test names, opened once so that every name is taken relative to it.
// Each file is opened as data_file.h describes: regular files only, links
// followed for reading, and for writing only the running user's own.
//
// A save writes a new file of a name no one can foresee beside the old one
// (NAME.new. and eight random letters and digits), gives it the old file's
// group and mode, and renames it over the old one; the owner becomes the
// user who saved, unless that is root, who keeps it. A file with several
// names, a link of the user's own, a directory the user may not make files
// in, a sticky directory where the old file is someone else's, or a group
// the user cannot give the new file are written in place instead.
//
// The lock is an flock on NAME.lock: the one object that every copy of every
// user opens the same way, never through a link, for reading and writing
// where it may be written and for reading elsewhere. The first copy makes it
// with the mode of the file it locks (0600 while there is none), and the
// copy that owns it keeps it so, never wider. Its content is the lock's
// journal. A copy that finds it held tries again after a short pause of its
// own choosing, so that copies waiting together do not all try at once.
//
// The program's read-only data is read from where it is installed, behind
// the directory: a file of that name in the directory itself (a copy of the
// person's own, edited perhaps) is read in its place.
class PosixFiles final : public Files {
 public:
  static constexpr std::string_view kLockSuffix = ".lock";
  static constexpr std::string_view kReplacementInfix = ".new.";
  // Records are people's data: a new file and its lock are private.
  static constexpr mode_t kNewFileMode = 0600;

  // The working directory, with the program's installed data behind it.
  PosixFiles();
  // `lock_wait_ms`: how long lock() waits for another copy. `installed`: a
  // directory of read-only data read where `directory` has no such file.
  explicit PosixFiles(const char* directory, std::uint32_t lock_wait_ms = kLockWaitMilliseconds,
                      const char* installed = nullptr);
  // A directory already open (as data_file's open_directory_path gives
  // it), closed with these files; kNoFile when it could not be opened.
  explicit PosixFiles(int directory);
  ~PosixFiles() override;
  PosixFiles(const PosixFiles&) = delete;
  PosixFiles& operator=(const PosixFiles&) = delete;

  [[nodiscard]] FileHandle open_read(std::string_view name) override;
  bool seek(FileHandle file, std::uint32_t offset) override;
  std::ptrdiff_t read(FileHandle file, std::span<std::uint8_t> into) override;
  void close(FileHandle file) override;

  [[nodiscard]] FileHandle begin_replace(std::string_view name) override;
  [[nodiscard]] bool in_place(FileHandle file) const override;
  bool reserve(FileHandle file, std::uint32_t size) override;
  std::ptrdiff_t write(FileHandle file, std::span<const std::uint8_t> bytes) override;
  bool flush(FileHandle file) override;
  bool commit_replace(FileHandle file) override;
  void abort_replace(FileHandle file) override;
  [[nodiscard]] FileHandle lock(std::string_view name) override;
  [[nodiscard]] FileHandle try_lock(std::string_view name) override;
  [[nodiscard]] FileHandle lock_within(std::string_view name, std::uint32_t wait_ms) override;
  void unlock(FileHandle lock) override;
  [[nodiscard]] std::ptrdiff_t read_journal(FileHandle lock, std::span<std::uint8_t> into) override;
  bool write_journal(FileHandle lock, std::span<const std::uint8_t> bytes) override;
  void reserve_journal(FileHandle lock, std::uint32_t size) override;
  [[nodiscard]] FileError last_error() const override { return last_error_; }

  // The data directory's descriptor, for other writers of files there.
  [[nodiscard]] int directory() const { return directory_; }

  // For a reader that is to leave no trace: from now on a lock is taken only
  // where its file is there already (Missing where it is not), and nothing
  // left over is cleared.
  void make_nothing() { makes_nothing_ = true; }
  // Removes the links into the installed data that earlier versions made in
  // the directory; see installed_data.h.
  void remove_installed_links() const;

 private:
  using Name = std::array<char, NAME_MAX + 1>;

  struct Replacement {
    FileHandle file = kNoFile;
    bool in_place = false;
    Name target{};
    Name temporary{};
  };

  FileHandle take_lock(std::string_view name, std::uint32_t wait_ms);
  [[nodiscard]] long pause_before_next_try();
  [[nodiscard]] mode_t lock_mode(const Name& target) const;
  void clear_leftovers(std::string_view name);
  FileHandle make_temporary(Replacement& replacement);
  FileHandle open_in_place(Replacement& replacement);
  [[nodiscard]] bool read_only(const Name& target, const struct stat& st) const;
  [[nodiscard]] bool rename_refused(const struct stat& old) const;
  [[nodiscard]] const Replacement* find_replacement(FileHandle file) const;
  Replacement* find_replacement(FileHandle file);
  FileHandle failed(FileError error);
  bool failed_call(FileError error);

  int directory_;
  int installed_ = -1;
  bool makes_nothing_ = false;
  std::uint32_t lock_wait_ms_;
  std::uint64_t pauses_;  // the state of the pauses between tries for a lock
  std::array<Replacement, 2> replacements_{};
  FileError last_error_ = FileError::None;
};

}  // namespace temperix
