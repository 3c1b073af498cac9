#include "platform/posix/hand_in_box.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/data_file.h"
#include "platform/posix/interrupted.h"

namespace temperix {
namespace hand_in_box {
namespace {

constexpr mode_t kListedByOthers = 0044;
constexpr mode_t kOwnerNeeds = 0700;

Check from_stat(const struct stat& st) {
  Check c;
  c.owner = st.st_uid;
  c.mode = st.st_mode & 07777;
  if (!S_ISDIR(st.st_mode)) c.problem = Problem::NotDirectory;
  else if (st.st_uid != ::geteuid()) c.problem = Problem::NotOwner;
  else if ((c.mode & kListedByOthers) != 0) c.problem = Problem::OthersMayList;
  else if ((c.mode & S_ISVTX) == 0) c.problem = Problem::NotSticky;
  else if ((c.mode & kOwnerNeeds) != kOwnerNeeds) c.problem = Problem::OwnerShutOut;
  else if ((c.mode & 0030) != 0030 && (c.mode & 0003) != 0003) c.problem = Problem::ClosedToOthers;
  return c;
}

Check failure(int error) {
  Check c;
  c.problem = error == ENOENT ? Problem::Missing : Problem::System;
  c.error = error;
  return c;
}

Check look(const char* path) {
  struct stat st {};
  if (::lstat(path, &st) != 0) return failure(errno);
  if (S_ISLNK(st.st_mode)) {
    Check c;
    c.problem = Problem::Link;
    return c;
  }
  return from_stat(st);
}

bool has_letters(std::string_view name, std::string_view stem) {
  return name.starts_with(stem) && data_file::unforeseen_letters(name.substr(stem.size()));
}

}  // namespace

Check check(const char* path) { return look(path); }

Check make_or_check(const char* path) {
  Check c = look(path);
  if (c.problem != Problem::Missing) return c;
  // Private while it is made; its mode once it is ours.
  if (::mkdir(path, 0700) != 0) {
    if (errno == EEXIST) return look(path);
    Check why = failure(errno);
    why.problem = Problem::System;  // a missing parent, for one
    return why;
  }
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return failure(errno);
  const bool moded = ::fchmod(fd, kBoxMode) == 0;
  const int error = errno;
  ::close(fd);
  if (!moded) return failure(error);
  c = look(path);
  c.made = c.problem == Problem::None;
  return c;
}

int open_for_owner(const char* path, Check& c) {
  const int fd = retry_interrupted([&] { return ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
  if (fd < 0) {
    const int error = errno;
    c = look(path);
    if (c.problem == Problem::None) c = failure(error);
    return -1;
  }
  struct stat st {};
  c = ::fstat(fd, &st) == 0 ? from_stat(st) : failure(errno);
  if (c.problem == Problem::None) return fd;
  ::close(fd);
  return -1;
}

std::string_view problem_text(const Check& c) {
  switch (c.problem) {
    case Problem::None:
      return {};
    case Problem::Missing:
      return "is not there";
    case Problem::NotDirectory:
      return "is not a directory";
    case Problem::Link:
      return "is a link: name the directory itself";
    case Problem::NotOwner:
      return "is another user's: a box is its counsellor's own";
    case Problem::OthersMayList:
      return "may be listed by others, who could then read what is handed in (chmod 1733 it)";
    case Problem::NotSticky:
      return "lacks the sticky bit, so pupils could remove each other's files (chmod 1733 it)";
    case Problem::OwnerShutOut:
      return "cannot be listed and emptied by you, its owner (chmod 1733 it)";
    case Problem::ClosedToOthers:
      return "is closed to everyone else, so no one can hand in (chmod 1733 it)";
    case Problem::System:
      return std::strerror(c.error);
  }
  return {};
}

bool is_file_name(std::string_view name) { return has_letters(name, kFileStem); }
bool is_temporary_name(std::string_view name) { return has_letters(name, kTemporaryStem); }

}  // namespace hand_in_box

PosixHandInBox::PosixHandInBox(std::string_view path) {
  std::snprintf(path_.data(), path_.size(), "%.*s", static_cast<int>(path.size()), path.data());
  uid_ = ::getuid();
  // The real user, whoever the environment says they are.
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(static_cast<uid_t>(uid_), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    std::snprintf(name_.data(), name_.size(), "%s", found->pw_name);
}

namespace {

HandInResult result_of(int error) {
  switch (error) {
    case ENOENT:
      return HandInResult::NoBox;
    case ENOTDIR:
      return HandInResult::NotABox;
    case ENOSPC:
    case EDQUOT:
      return HandInResult::Full;
    case EACCES:
    case EPERM:
      return HandInResult::NoPermission;
    default:
      return HandInResult::Failed;
  }
}

}  // namespace

HandInResult PosixHandInBox::deliver(std::span<const std::uint8_t> file) {
  if (path_[0] == '\0') return HandInResult::NoBox;
  const data_file::Opened box = data_file::open_directory_path(path_.data());
  if (!box.ok()) {
    if (box.refusal == data_file::Refusal::Missing) return HandInResult::NoBox;
    if (box.refusal == data_file::Refusal::NotRegular) return HandInResult::NotABox;
    return result_of(box.error);
  }
  // Only a folder that keeps each file to its owner and the counsellor.
  struct stat st {};
  if (::fstat(box.fd, &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & S_ISVTX) == 0 || (st.st_mode & 0044) != 0) {
    ::close(box.fd);
    return HandInResult::NotABox;
  }

  std::array<char, NAME_MAX + 1> temporary{};
  std::snprintf(temporary.data(), temporary.size(), "%s", hand_in_box::kTemporaryStem.data());
  const data_file::Opened made = data_file::create_unforeseen(box.fd, temporary, O_WRONLY, hand_in_box::kFileMode);
  if (!made.ok()) {
    const HandInResult result = made.refusal == data_file::Refusal::System ? result_of(made.error) : HandInResult::Failed;
    ::close(box.fd);
    return result;
  }
  const Written written = write_all(made.fd, file.data(), file.size());
  int error = written.count == file.size() ? 0 : (written.error == 0 ? ENOSPC : written.error);
  if (error == 0 && retry_interrupted([&] { return ::fsync(made.fd); }) != 0) error = errno;
  if (::close(made.fd) != 0 && error == 0 && errno != EINTR) error = errno;

  std::array<char, NAME_MAX + 1> name{};
  std::snprintf(name.data(), name.size(), "%s", hand_in_box::kFileStem.data());
  if (error == 0 && !data_file::rename_unforeseen(box.fd, temporary.data(), name)) error = errno;
  if (error != 0) ::unlinkat(box.fd, temporary.data(), 0);
  ::close(box.fd);
  return error == 0 ? HandInResult::Done : result_of(error);
}

}  // namespace temperix
