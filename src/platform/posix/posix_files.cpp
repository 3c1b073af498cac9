#include "platform/posix/posix_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace temperix {
namespace {

constexpr int kMaxLinkHops = 40;

// Runs a system call again when a signal interrupted it.
template <typename Call>
auto retry(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

FileError error_kind(int error_number) {
  switch (error_number) {
    case ENOENT:
      return FileError::Missing;
    case EACCES:
    case EPERM:
      return FileError::NoPermission;
    case EROFS:
      return FileError::ReadOnly;
    case ENOSPC:
    case EDQUOT:
      return FileError::DiskFull;
    default:
      return FileError::Other;
  }
}

bool plain_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

template <std::size_t N>
bool assign(std::array<char, N>& path, std::string_view text) {
  if (text.size() >= N) return false;
  text.copy(path.data(), text.size());
  path[text.size()] = '\0';
  return true;
}

template <std::size_t N>
bool append(std::array<char, N>& path, std::string_view text) {
  const std::size_t used = std::strlen(path.data());
  if (used + text.size() >= N) return false;
  text.copy(path.data() + used, text.size());
  path[used + text.size()] = '\0';
  return true;
}

// The directory part of a path with its final slash, empty for a plain name.
template <std::size_t N>
std::string_view directory_part(const std::array<char, N>& path) {
  const std::string_view whole(path.data());
  const auto slash = whole.rfind('/');
  return slash == std::string_view::npos ? std::string_view{} : whole.substr(0, slash + 1);
}

// Keeps the old file's owner and permissions on its replacement; false where
// that cannot be done, as only the owner's own files can be handed over.
bool take_owner_and_mode(int file, const struct stat& old) {
  struct stat now {};
  if (::fstat(file, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(file, old.st_uid, old.st_gid) != 0)
    return false;
  return ::fchmod(file, old.st_mode & 07777) == 0;
}

}  // namespace

PosixFiles::PosixFiles() : directory_(AT_FDCWD), own_directory_(false) {}

PosixFiles::PosixFiles(const char* directory)
    : directory_(retry([&] { return ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC); })),
      own_directory_(true) {}

PosixFiles::~PosixFiles() {
  for (Replacement& r : replacements_)
    if (r.file != kNoFile) abort_replace(r.file);
  if (own_directory_ && directory_ >= 0) ::close(directory_);
}

FileHandle PosixFiles::failed(int error_number) {
  last_error_ = error_kind(error_number);
  return kNoFile;
}

bool PosixFiles::failed_call(int error_number) {
  last_error_ = error_kind(error_number);
  return false;
}

FileHandle PosixFiles::open_read(std::string_view name) {
  Path path{};
  if (!plain_name(name) || !assign(path, name)) return failed(ENOENT);
  const int fd = retry([&] { return ::openat(directory_, path.data(), O_RDONLY | O_CLOEXEC); });
  return fd < 0 ? failed(errno) : fd;
}

bool PosixFiles::seek(FileHandle file, std::uint32_t offset) {
  if (file < 0 || ::lseek(file, static_cast<off_t>(offset), SEEK_SET) < 0) return failed_call(errno);
  return true;
}

// Fills `into` unless the file ends first, as a DOS read does.
std::ptrdiff_t PosixFiles::read(FileHandle file, std::span<std::uint8_t> into) {
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = retry([&] { return ::read(file, into.data() + done, into.size() - done); });
    if (n < 0) {
      last_error_ = error_kind(errno);
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::ptrdiff_t>(done);
}

void PosixFiles::close(FileHandle file) {
  if (file >= 0) ::close(file);
}

bool PosixFiles::resolve(std::string_view name, Path& target) {
  if (!plain_name(name) || !assign(target, name)) return failed_call(ENOENT);
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    Path link{};
    const ssize_t n = ::readlinkat(directory_, target.data(), link.data(), link.size() - 1);
    if (n < 0) return true;  // not a link, or missing: later calls say which
    link[static_cast<std::size_t>(n)] = '\0';
    if (link[0] == '/') {
      target = link;
      continue;
    }
    Path next{};
    if (!assign(next, directory_part(target)) || !append(next, link.data())) return failed_call(ENAMETOOLONG);
    target = next;
  }
  return failed_call(ELOOP);
}

PosixFiles::Replacement* PosixFiles::find_replacement(FileHandle file) {
  for (Replacement& r : replacements_)
    if (file != kNoFile && r.file == file) return &r;
  return nullptr;
}

FileHandle PosixFiles::begin_replace(std::string_view name) {
  Replacement* r = nullptr;
  for (Replacement& candidate : replacements_)
    if (candidate.file == kNoFile) r = &candidate;
  if (r == nullptr) return failed(EMFILE);
  if (!resolve(name, r->target)) return kNoFile;
  if (!assign(r->temporary, r->target.data()) || !append(r->temporary, kReplacementSuffix)) return failed(ENAMETOOLONG);
  // A replacement lying here was left by a copy that died mid-save: the
  // caller holds the lock, so no living copy is writing it.
  ::unlinkat(directory_, r->temporary.data(), 0);

  struct stat old {};
  const bool exists = ::fstatat(directory_, r->target.data(), &old, 0) == 0;
  if (!exists && errno != ENOENT) return failed(errno);
  if (exists && !S_ISREG(old.st_mode)) return failed(EISDIR);
  // The rename would go through a file the user made read-only; refuse it
  // as writing it in place would be refused.
  if (exists && ::faccessat(directory_, r->target.data(), W_OK, AT_EACCESS) != 0) {
    last_error_ = errno == EACCES || errno == EPERM ? FileError::ReadOnly : error_kind(errno);
    return kNoFile;
  }

  // A file with several names stays one file only when written in place.
  r->in_place = exists && old.st_nlink > 1;
  if (r->in_place) return open_in_place(*r);

  const mode_t mode = exists ? (old.st_mode & 07777) : 0666;
  const int fd = retry([&] {
    return ::openat(directory_, r->temporary.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  });
  if (fd < 0) {
    const int error_number = errno;
    // No new file can be made in this directory: write the old one in place.
    if (exists && (error_number == EACCES || error_number == EPERM)) return open_in_place(*r);
    return failed(error_number);
  }
  if (exists && !take_owner_and_mode(fd, old)) {
    ::close(fd);
    ::unlinkat(directory_, r->temporary.data(), 0);
    return open_in_place(*r);
  }
  r->file = fd;
  return fd;
}

FileHandle PosixFiles::open_in_place(Replacement& replacement) {
  replacement.in_place = true;
  const int fd = retry([&] { return ::openat(directory_, replacement.target.data(), O_WRONLY | O_CLOEXEC); });
  if (fd < 0) return failed(errno);
  replacement.file = fd;
  return fd;
}

std::ptrdiff_t PosixFiles::write(FileHandle file, std::span<const std::uint8_t> bytes) {
  if (find_replacement(file) == nullptr) return failed(EBADF);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = retry([&] { return ::write(file, bytes.data() + done, bytes.size() - done); });
    if (n <= 0) {
      last_error_ = n == 0 ? FileError::DiskFull : error_kind(errno);
      return done == 0 ? -1 : static_cast<std::ptrdiff_t>(done);
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::ptrdiff_t>(done);
}

bool PosixFiles::flush(FileHandle file) {
  if (find_replacement(file) == nullptr) return failed_call(EBADF);
  if (retry([&] { return ::fsync(file); }) != 0) return failed_call(errno);
  return true;
}

bool PosixFiles::commit_replace(FileHandle file) {
  Replacement* r = find_replacement(file);
  if (r == nullptr) return failed_call(EBADF);
  r->file = kNoFile;
  // Some file systems report a failed write only on close.
  if (::close(file) != 0 && errno != EINTR) {
    const int error_number = errno;
    if (!r->in_place) ::unlinkat(directory_, r->temporary.data(), 0);
    return failed_call(error_number);
  }
  if (r->in_place) return true;
  if (::renameat(directory_, r->temporary.data(), directory_, r->target.data()) != 0) {
    const int error_number = errno;
    ::unlinkat(directory_, r->temporary.data(), 0);
    return failed_call(error_number);
  }
  sync_directory_of(r->target);
  return true;
}

// Makes the rename itself last through a power cut. A failure here is not
// reported: the new content is already in the file's place.
void PosixFiles::sync_directory_of(const Path& target) {
  Path directory{};
  const std::string_view part = directory_part(target);
  if (!assign(directory, part.empty() ? std::string_view(".") : part)) return;
  const int fd = retry([&] { return ::openat(directory_, directory.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void PosixFiles::abort_replace(FileHandle file) {
  Replacement* r = find_replacement(file);
  if (r == nullptr) return;
  r->file = kNoFile;
  ::close(file);
  if (!r->in_place) ::unlinkat(directory_, r->temporary.data(), 0);
}

FileHandle PosixFiles::lock(std::string_view name) {
  Path target{};
  if (!resolve(name, target)) return kNoFile;
  Path lock_path = target;
  if (!append(lock_path, kLockSuffix)) return failed(ENAMETOOLONG);

  int fd = retry([&] { return ::openat(directory_, lock_path.data(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666); });
  // flock needs no write access: a lock file someone else made will do.
  if (fd < 0) fd = retry([&] { return ::openat(directory_, lock_path.data(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); });
  // Where no lock file can be made, nobody can make a replacement either, and
  // the directory itself serves as the lock.
  if (fd < 0) {
    Path directory{};
    const std::string_view part = directory_part(target);
    if (!assign(directory, part.empty() ? std::string_view(".") : part)) return failed(ENAMETOOLONG);
    fd = retry([&] { return ::openat(directory_, directory.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  }
  if (fd < 0) return failed(errno);
  if (retry([&] { return ::flock(fd, LOCK_EX); }) != 0) {
    const int error_number = errno;
    ::close(fd);
    return failed(error_number);
  }

  // With the lock held no copy is mid-save: a replacement left lying is a
  // dead copy's, and goes.
  Path leftover = target;
  if (append(leftover, kReplacementSuffix)) ::unlinkat(directory_, leftover.data(), 0);
  return fd;
}

void PosixFiles::unlock(FileHandle lock) {
  if (lock < 0) return;
  ::flock(lock, LOCK_UN);
  ::close(lock);
}

}  // namespace temperix
