#include "platform/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/posix/data_file.h"
#include "platform/posix/installed_data.h"
#include "platform/posix/interrupted.h"

namespace temperix {
namespace {

using data_file::Links;
using data_file::Opened;
using data_file::Refusal;

// The pause between two tries for a held lock, in microseconds: far below a
// save's few milliseconds, so a copy waits little longer than it must.
constexpr long kShortestPauseUs = 500;
constexpr long kLongestPauseUs = 2500;
constexpr std::string_view kOldReplacementSuffix = ".new";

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
    case EWOULDBLOCK:
      return FileError::Busy;
    default:
      return FileError::Other;
  }
}

FileError error_kind(const Opened& opened) {
  switch (opened.refusal) {
    case Refusal::None:
      return FileError::None;
    case Refusal::BadName:
    case Refusal::Missing:
      return FileError::Missing;
    case Refusal::NotRegular:
      return FileError::Damaged;
    case Refusal::ForeignLink:
      return FileError::NoPermission;
    case Refusal::Exists:
      return FileError::Other;
    case Refusal::System:
      return error_kind(opened.error);
  }
  return FileError::Other;
}

template <std::size_t N>
bool assign(std::array<char, N>& name, std::string_view first, std::string_view second = {}) {
  if (first.size() + second.size() >= N) return false;
  first.copy(name.data(), first.size());
  second.copy(name.data() + first.size(), second.size());
  name[first.size() + second.size()] = '\0';
  return true;
}

long long now_us() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

// Each copy its own pauses: its process and the moment it started.
std::uint64_t first_pause_state() {
  return ((static_cast<std::uint64_t>(::getpid()) << 32) ^ static_cast<std::uint64_t>(now_us())) | 1;
}

bool writable(int fd) { return (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR; }

}  // namespace

PosixFiles::PosixFiles() : PosixFiles(".", kLockWaitMilliseconds, installed_data::path().data()) {}

PosixFiles::PosixFiles(const char* directory, std::uint32_t lock_wait_ms, const char* installed)
    : directory_(data_file::open_directory_path(directory).fd),
      installed_(installed != nullptr && installed[0] != '\0' ? data_file::open_directory_path(installed).fd : -1),
      lock_wait_ms_(lock_wait_ms),
      pauses_(first_pause_state()) {}

PosixFiles::PosixFiles(int directory)
    : directory_(directory),
      lock_wait_ms_(kLockWaitMilliseconds),
      pauses_(first_pause_state()) {}

PosixFiles::~PosixFiles() {
  for (Replacement& r : replacements_)
    if (r.file != kNoFile) abort_replace(r.file);
  if (directory_ >= 0) ::close(directory_);
  if (installed_ >= 0) ::close(installed_);
}

void PosixFiles::remove_installed_links() const { (void)installed_data::remove_links(directory_, installed_); }

FileHandle PosixFiles::failed(FileError error) {
  last_error_ = error;
  return kNoFile;
}

bool PosixFiles::failed_call(FileError error) {
  last_error_ = error;
  return false;
}

FileHandle PosixFiles::open_read(std::string_view name) {
  Opened opened = data_file::open_existing(directory_, name, O_RDONLY, Links::Follow);
  if (opened.refusal == Refusal::Missing && installed_ >= 0)
    opened = data_file::open_existing(installed_, name, O_RDONLY, Links::Follow);
  return opened.ok() ? opened.fd : failed(error_kind(opened));
}

bool PosixFiles::seek(FileHandle file, std::uint32_t offset) {
  if (file < 0 || ::lseek(file, static_cast<off_t>(offset), SEEK_SET) < 0) return failed_call(error_kind(errno));
  return true;
}

// Fills `into` unless the file ends first, as a DOS read does.
std::ptrdiff_t PosixFiles::read(FileHandle file, std::span<std::uint8_t> into) {
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = retry_interrupted([&] { return ::read(file, into.data() + done, into.size() - done); });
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

const PosixFiles::Replacement* PosixFiles::find_replacement(FileHandle file) const {
  for (const Replacement& r : replacements_)
    if (file != kNoFile && r.file == file) return &r;
  return nullptr;
}

PosixFiles::Replacement* PosixFiles::find_replacement(FileHandle file) {
  return const_cast<Replacement*>(static_cast<const PosixFiles*>(this)->find_replacement(file));
}

// Read-only is what the mode bits say, for root too, who would pass any
// access check.
bool PosixFiles::read_only(const Name& target, const struct stat& st) const {
  if (::geteuid() == 0) return (st.st_mode & 0222) == 0;
  return ::faccessat(directory_, target.data(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0 &&
         (errno == EACCES || errno == EPERM);
}

// In a sticky directory only the file's owner, or the directory's, may
// rename over it.
bool PosixFiles::rename_refused(const struct stat& old) const {
  struct stat directory {};
  if (::fstat(directory_, &directory) != 0) return false;
  const uid_t me = ::geteuid();
  return (directory.st_mode & S_ISVTX) != 0 && me != 0 && old.st_uid != me && directory.st_uid != me;
}

FileHandle PosixFiles::begin_replace(std::string_view name) {
  Replacement* r = nullptr;
  for (Replacement& candidate : replacements_)
    if (candidate.file == kNoFile) r = &candidate;
  if (r == nullptr) return failed(FileError::Other);
  if (!data_file::plain_name(name) || !assign(r->target, name) ||
      !assign(r->temporary, name, kReplacementInfix) || std::strlen(r->temporary.data()) + data_file::kUnforeseenLetters > NAME_MAX)
    return failed(FileError::Missing);
  r->in_place = false;

  struct stat old {};
  const bool exists = ::fstatat(directory_, r->target.data(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return failed(error_kind(errno));
  // A link is written through when the user made it, and stays a link.
  if (exists && S_ISLNK(old.st_mode)) return open_in_place(*r);
  if (exists && !S_ISREG(old.st_mode)) return failed(FileError::Damaged);
  if (exists && read_only(r->target, old)) return failed(FileError::ReadOnly);
  // A file with several names stays one file only when written in place.
  if (exists && (old.st_nlink > 1 || rename_refused(old))) return open_in_place(*r);

  const FileHandle fd = make_temporary(*r);
  if (fd == kNoFile) {
    // No new file may be made here: the old one is written in place.
    if (exists && last_error_ == FileError::NoPermission) return open_in_place(*r);
    return kNoFile;
  }
  if (!exists) {
    r->file = fd;
    return fd;
  }

  // The new file carries the old one's group and mode, so that everyone who
  // could use the old file can use the new. Made private, it is opened to
  // them only once its group is right.
  const bool root = ::geteuid() == 0;
  const mode_t mode = old.st_mode & 0777;
  struct stat made {};
  bool carried = ::fstat(fd, &made) == 0;
  if (carried && (made.st_gid != old.st_gid || (root && made.st_uid != old.st_uid)))
    carried = ::fchown(fd, root ? old.st_uid : static_cast<uid_t>(-1), old.st_gid) == 0;
  carried = carried && ::fchmod(fd, mode) == 0 && ::fstat(fd, &made) == 0 && made.st_gid == old.st_gid &&
            (made.st_mode & 07777) == mode;
  if (!carried) {
    ::close(fd);
    ::unlinkat(directory_, r->temporary.data(), 0);
    return open_in_place(*r);
  }
  r->file = fd;
  return fd;
}

FileHandle PosixFiles::make_temporary(Replacement& replacement) {
  const Opened opened = data_file::create_unforeseen(directory_, replacement.temporary, O_WRONLY, kNewFileMode);
  return opened.ok() ? opened.fd : failed(error_kind(opened));
}

FileHandle PosixFiles::open_in_place(Replacement& replacement) {
  const Opened opened = data_file::open_existing(directory_, replacement.target.data(), O_WRONLY, Links::OwnOnly);
  if (!opened.ok()) {
    const FileError error = error_kind(opened);
    // The file is there, and may not be written: it is read-only to this user.
    return failed(opened.refusal == Refusal::System && error == FileError::NoPermission ? FileError::ReadOnly : error);
  }
  struct stat st {};
  if (::fstat(opened.fd, &st) != 0 || (::geteuid() == 0 && (st.st_mode & 0222) == 0)) {
    ::close(opened.fd);
    return failed(FileError::ReadOnly);
  }
  replacement.in_place = true;
  replacement.file = opened.fd;
  return opened.fd;
}

bool PosixFiles::in_place(FileHandle file) const {
  const Replacement* r = find_replacement(file);
  return r != nullptr && r->in_place;
}

bool PosixFiles::reserve(FileHandle file, std::uint32_t size) {
  const Replacement* r = find_replacement(file);
  if (r == nullptr) return failed_call(FileError::Other);
  if (!r->in_place) return true;
  if (retry_interrupted([&] { return ::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)); }) == 0) return true;
  // A file system that cannot reserve: the writes will tell.
  if (errno == EOPNOTSUPP || errno == ENOSYS) return true;
  return failed_call(error_kind(errno));
}

std::ptrdiff_t PosixFiles::write(FileHandle file, std::span<const std::uint8_t> bytes) {
  if (find_replacement(file) == nullptr) return failed(FileError::Other);
  const Written written = write_all(file, bytes.data(), bytes.size());
  if (written.count < bytes.size()) {
    last_error_ = written.error == 0 ? FileError::DiskFull : error_kind(written.error);
    if (written.count == 0) return -1;
  }
  return static_cast<std::ptrdiff_t>(written.count);
}

bool PosixFiles::flush(FileHandle file) {
  if (find_replacement(file) == nullptr) return failed_call(FileError::Other);
  if (retry_interrupted([&] { return ::fsync(file); }) != 0) return failed_call(error_kind(errno));
  return true;
}

bool PosixFiles::commit_replace(FileHandle file) {
  Replacement* r = find_replacement(file);
  if (r == nullptr) return failed_call(FileError::Other);
  r->file = kNoFile;
  // Some file systems report a failed write only on close.
  if (::close(file) != 0 && errno != EINTR) {
    const FileError error = error_kind(errno);
    if (!r->in_place) ::unlinkat(directory_, r->temporary.data(), 0);
    return failed_call(error);
  }
  if (r->in_place) return true;
  if (::renameat(directory_, r->temporary.data(), directory_, r->target.data()) != 0) {
    const FileError error = error_kind(errno);
    ::unlinkat(directory_, r->temporary.data(), 0);
    return failed_call(error);
  }
  // Makes the rename itself last through a power cut. A failure here is not
  // reported: the new content is already in the file's place.
  ::fsync(directory_);
  return true;
}

void PosixFiles::abort_replace(FileHandle file) {
  Replacement* r = find_replacement(file);
  if (r == nullptr) return;
  r->file = kNoFile;
  ::close(file);
  if (!r->in_place) ::unlinkat(directory_, r->temporary.data(), 0);
}

FileHandle PosixFiles::lock(std::string_view name) { return take_lock(name, lock_wait_ms_); }

FileHandle PosixFiles::try_lock(std::string_view name) { return take_lock(name, 0); }

FileHandle PosixFiles::lock_within(std::string_view name, std::uint32_t wait_ms) { return take_lock(name, wait_ms); }

long PosixFiles::pause_before_next_try() {
  pauses_ ^= pauses_ << 13;
  pauses_ ^= pauses_ >> 7;
  pauses_ ^= pauses_ << 17;
  return kShortestPauseUs + static_cast<long>(pauses_ % (kLongestPauseUs - kShortestPauseUs + 1));
}

// The lock file's mode is that of the file it locks, whose readers are the
// copies that take it.
mode_t PosixFiles::lock_mode(const Name& target) const {
  struct stat st {};
  if (::fstatat(directory_, target.data(), &st, AT_SYMLINK_NOFOLLOW) != 0) return kNewFileMode;
  if (S_ISLNK(st.st_mode) && (st.st_uid != ::geteuid() || ::fstatat(directory_, target.data(), &st, 0) != 0))
    return kNewFileMode;
  return S_ISREG(st.st_mode) ? st.st_mode & 0666 : kNewFileMode;
}

FileHandle PosixFiles::take_lock(std::string_view name, std::uint32_t wait_ms) {
  Name target{};
  Name lock_name{};
  if (!data_file::plain_name(name) || !assign(target, name) || !assign(lock_name, name, kLockSuffix))
    return failed(FileError::Missing);
  const mode_t mode = lock_mode(target);
  Opened opened{};
  if (makes_nothing_) {
    opened = data_file::open_existing(directory_, lock_name.data(), O_RDONLY, Links::Never);
  } else {
    // Written only for its journal: a copy that may not write it still locks.
    opened = data_file::open_or_create(directory_, lock_name.data(), O_RDWR, mode, Links::Never);
    const bool refused = opened.refusal == Refusal::System &&
                         (opened.error == EACCES || opened.error == EPERM || opened.error == EROFS);
    if (refused) {
      const Opened reading = data_file::open_existing(directory_, lock_name.data(), O_RDONLY, Links::Never);
      if (reading.ok() || reading.refusal != Refusal::Missing) opened = reading;
    }
  }
  if (!opened.ok()) return failed(error_kind(opened));
  const int fd = opened.fd;
  struct stat st {};
  if (!makes_nothing_ && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) != mode)
    ::fchmod(fd, mode);

  const long long deadline = now_us() + static_cast<long long>(wait_ms) * 1000;
  while (retry_interrupted([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
    const int error = errno;
    const long long left = deadline - now_us();
    if (error != EWOULDBLOCK || left <= 0) {
      ::close(fd);
      return failed(error_kind(error));
    }
    const long pause_us = std::min(pause_before_next_try(), static_cast<long>(left));
    const timespec pause{0, pause_us * 1000L};
    ::nanosleep(&pause, nullptr);
  }
  if (!makes_nothing_) clear_leftovers(name);
  return fd;
}

// With the lock held no copy is mid-save: a new file of this user's lying
// here was left by a copy that died. Another user's is not touched.
void PosixFiles::clear_leftovers(std::string_view name) {
  const uid_t me = ::geteuid();
  data_file::each_name(directory_, [&](int listing, const char* entry) {
    const std::string_view entry_name(entry);
    if (!entry_name.starts_with(name)) return;
    const std::string_view rest = entry_name.substr(name.size());
    const std::string_view letters =
        rest.starts_with(kReplacementInfix) ? rest.substr(kReplacementInfix.size()) : std::string_view{};
    const bool ours = rest == kOldReplacementSuffix || data_file::unforeseen_letters(letters);
    struct stat st {};
    if (ours && ::fstatat(listing, entry, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == me &&
        st.st_nlink == 1)
      ::unlinkat(listing, entry, 0);
  });
}

void PosixFiles::unlock(FileHandle lock) {
  if (lock < 0) return;
  ::flock(lock, LOCK_UN);
  ::close(lock);
}

std::ptrdiff_t PosixFiles::read_journal(FileHandle lock, std::span<std::uint8_t> into) {
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = retry_interrupted(
        [&] { return ::pread(lock, into.data() + done, into.size() - done, static_cast<off_t>(done)); });
    if (n < 0) {
      last_error_ = error_kind(errno);
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::ptrdiff_t>(done);
}

bool PosixFiles::write_journal(FileHandle lock, std::span<const std::uint8_t> bytes) {
  if (lock < 0 || !writable(lock)) return failed_call(FileError::NoPermission);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = retry_interrupted(
        [&] { return ::pwrite(lock, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done)); });
    if (n <= 0) return failed_call(n < 0 ? error_kind(errno) : FileError::DiskFull);
    done += static_cast<std::size_t>(n);
  }
  if (retry_interrupted([&] { return ::fdatasync(lock); }) != 0) return failed_call(error_kind(errno));
  return true;
}

// Blocks kept past the file's end stay its own until it is truncated, which
// nothing does: a journal never empties its file, it spoils its own start.
void PosixFiles::reserve_journal(FileHandle lock, std::uint32_t size) {
  struct stat st {};
  if (lock < 0 || !writable(lock) || ::fstat(lock, &st) != 0) return;
  if (static_cast<std::uint64_t>(st.st_blocks) * 512 >= size) return;
  (void)retry_interrupted([&] { return ::fallocate(lock, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)); });
}

}  // namespace temperix
