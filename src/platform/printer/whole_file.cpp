#include "platform/printer/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/posix/data_file.h"
#include "platform/posix/interrupted.h"

namespace temperix {
namespace {

constexpr const char* kTemporaryStem = ".printing-";

}  // namespace

bool WholeFile::create(int folder, mode_t mode) {
  discard();
  std::snprintf(temporary_.data(), temporary_.size(), "%s", kTemporaryStem);
  const data_file::Opened made = data_file::create_unforeseen(folder, temporary_, O_WRONLY, mode);
  if (!made.ok()) {
    temporary_[0] = '\0';
    return false;
  }
  fd_ = made.fd;
  folder_ = folder;
  return true;
}

bool WholeFile::write(std::span<const std::uint8_t> bytes) {
  return write_all(fd_, bytes.data(), bytes.size()).count == bytes.size();
}

WholeFile::Commit WholeFile::commit(const char* name) {
  if (fd_ >= 0) {
    // Some file systems report a failed write only on sync or close.
    const bool written = retry_interrupted([&] { return ::fsync(fd_); }) == 0;
    const bool closed = ::close(fd_) == 0;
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
      discard();
      return Commit::Failed;
    }
    if (::linkat(folder_, temporary_.data(), folder_, name, 0) != 0) {
      if (errno == EEXIST) return Commit::NameTaken;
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
