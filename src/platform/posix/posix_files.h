#pragma once
#include <array>
#include <string_view>

#include "platform/files.h"

namespace temperix {

// Files of one directory on the real file system: the working directory, or
// one a test names. Only plain names are taken, as the program never names a
// file anywhere else.
//
// A replacement is written to NAME.new beside the file (beside the real file
// when the name is a symbolic link) and renamed over it; the lock is an flock
// on NAME.lock, never on the file itself, which the rename replaces.
class PosixFiles final : public Files {
 public:
  static constexpr std::string_view kReplacementSuffix = ".new";
  static constexpr std::string_view kLockSuffix = ".lock";

  PosixFiles();
  explicit PosixFiles(const char* directory);
  ~PosixFiles() override;
  PosixFiles(const PosixFiles&) = delete;
  PosixFiles& operator=(const PosixFiles&) = delete;

  [[nodiscard]] FileHandle open_read(std::string_view name) override;
  bool seek(FileHandle file, std::uint32_t offset) override;
  std::ptrdiff_t read(FileHandle file, std::span<std::uint8_t> into) override;
  void close(FileHandle file) override;

  [[nodiscard]] FileHandle begin_replace(std::string_view name) override;
  std::ptrdiff_t write(FileHandle file, std::span<const std::uint8_t> bytes) override;
  bool flush(FileHandle file) override;
  bool commit_replace(FileHandle file) override;
  void abort_replace(FileHandle file) override;
  [[nodiscard]] FileHandle lock(std::string_view name) override;
  void unlock(FileHandle lock) override;
  [[nodiscard]] FileError last_error() const override { return last_error_; }

 private:
  static constexpr std::size_t kPathSize = 4096;
  using Path = std::array<char, kPathSize>;

  struct Replacement {
    FileHandle file = kNoFile;
    bool in_place = false;
    Path target{};
    Path temporary{};
  };

  // The file a name stands for, symbolic links followed; false when the name
  // is not a plain one or the links do not end.
  bool resolve(std::string_view name, Path& target);
  FileHandle open_in_place(Replacement& replacement);
  void sync_directory_of(const Path& target);
  Replacement* find_replacement(FileHandle file);
  FileHandle failed(int error_number);
  bool failed_call(int error_number);

  int directory_;
  bool own_directory_;
  std::array<Replacement, 2> replacements_{};
  FileError last_error_ = FileError::None;
};

}  // namespace temperix
