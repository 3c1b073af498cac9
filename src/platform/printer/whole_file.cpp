#include "platform/printer/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/posix/data_file.h"
#include "platform/posix/interrupted.h"

namespace temperix {
namespace {

constexpr std::string_view kTemporaryStem = ".printing-";

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A file of this user's with one name, no copy writing it: a killed copy's.
void remove_if_left_over(int folder, const char* name) {
  const data_file::Opened opened = data_file::open_existing(folder, name, O_RDONLY, data_file::Links::Never);
  if (!opened.ok()) return;
  struct stat held {};
  struct stat named {};
  const bool left = ::fstat(opened.fd, &held) == 0 && held.st_uid == ::geteuid() && held.st_nlink == 1 &&
                    retry_interrupted([&] { return ::flock(opened.fd, LOCK_EX | LOCK_NB); }) == 0 &&
                    ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(held, named);
  if (left) ::unlinkat(folder, name, 0);
  ::close(opened.fd);
}

}  // namespace

void WholeFile::clear_leftovers(int folder) {
  data_file::each_name(folder, [](int listing, const char* name) {
    const std::string_view entry(name);
    if (entry.starts_with(kTemporaryStem) && data_file::unforeseen_letters(entry.substr(kTemporaryStem.size())))
      remove_if_left_over(listing, name);
  });
}

bool WholeFile::create(int folder, mode_t mode) {
  discard();
  std::snprintf(temporary_.data(), temporary_.size(), "%.*s", static_cast<int>(kTemporaryStem.size()),
                kTemporaryStem.data());
  const data_file::Opened made = data_file::create_unforeseen(folder, temporary_, O_WRONLY, mode);
  if (!made.ok()) {
    error_ = made.error;
    temporary_[0] = '\0';
    return false;
  }
  // Held while it is written, so that clear_leftovers knows it for a living copy's.
  (void)::flock(made.fd, LOCK_EX | LOCK_NB);
  fd_ = made.fd;
  folder_ = folder;
  return true;
}

bool WholeFile::write(std::span<const std::uint8_t> bytes) {
  const Written written = write_all(fd_, bytes.data(), bytes.size());
  if (written.count == bytes.size()) return true;
  error_ = written.error == 0 ? ENOSPC : written.error;
  return false;
}

WholeFile::Commit WholeFile::commit(const char* name) {
  if (fd_ >= 0) {
    // Some file systems report a failed write only on sync or close.
    const bool written = retry_interrupted([&] { return ::fsync(fd_); }) == 0;
    if (!written) error_ = errno;
    const bool closed = ::close(fd_) == 0;
    if (written && !closed) error_ = errno;
    fd_ = -1;
    if (!written || !closed) {
      discard();
      return Commit::Failed;
    }
  }
  if (folder_ < 0) return Commit::Failed;
  if (::renameat2(folder_, temporary_.data(), folder_, name, RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return Commit::NameTaken;
    // File systems without the no-replace rename: a new link fails as well
    // when the name is taken.
    if (errno != EINVAL && errno != ENOSYS) {
      error_ = errno;
      discard();
      return Commit::Failed;
    }
    if (::linkat(folder_, temporary_.data(), folder_, name, 0) != 0) {
      if (errno == EEXIST) return Commit::NameTaken;
      error_ = errno;
      discard();
      return Commit::Failed;
    }
    ::unlinkat(folder_, temporary_.data(), 0);
  }
  ::fsync(folder_);
  folder_ = -1;
  temporary_[0] = '\0';
  return Commit::Done;
}

void WholeFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (folder_ >= 0 && temporary_[0] != '\0') ::unlinkat(folder_, temporary_.data(), 0);
  folder_ = -1;
  temporary_[0] = '\0';
}

}  // namespace temperix
