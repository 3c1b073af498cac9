#include "platform/printer/printed_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/data_file.h"
#include "platform/posix/interrupted.h"

namespace temperix {
namespace {

constexpr const char* kCannot = "the folder printed/ cannot be made or opened";
constexpr const char* kClosed = "the folder printed/ is another user's, closed to you";

mode_t record_mode(int data, const char* mode_file) {
  struct stat st {};
  if (::fstatat(data, mode_file, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return 0600;
  // The owner always reads and writes what they print.
  return (st.st_mode & 0666) | 0600;
}

// Gives a folder of the user's own the data directory's group where its
// group is to share it; false where it cannot.
bool share_group(int fd, int data) {
  struct stat folder {};
  struct stat directory {};
  if (::fstat(fd, &folder) != 0 || ::fstat(data, &directory) != 0) return false;
  return folder.st_gid == directory.st_gid || ::fchown(fd, static_cast<uid_t>(-1), directory.st_gid) == 0;
}

}  // namespace

PrintedFolder open_printed_folder(int data, const char* name, const char* mode_file) {
  PrintedFolder out;
  out.file_mode = record_mode(data, mode_file);
  mode_t wanted = folder_mode_of(out.file_mode);
  const bool shared = (wanted & 0077) != 0;

  data_file::Opened opened = data_file::open_directory(data, name, 0);
  if (opened.refusal == data_file::Refusal::Missing) {
    // Private until its group and mode are right.
    if (::mkdirat(data, name, 0700) != 0 && errno != EEXIST) {
      out.why = kCannot;
      return out;
    }
    opened = data_file::open_directory(data, name, 0);
  } else if (opened.refusal == data_file::Refusal::System && opened.error == EACCES) {
    out.why = kClosed;
    return out;
  }
  if (!opened.ok()) {
    out.why = kCannot;
    return out;
  }
  const int fd = opened.fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    out.why = kCannot;
    return out;
  }
  if (st.st_uid == ::geteuid()) {
    if (shared && !share_group(fd, data)) {
      wanted &= 0700;
      out.file_mode &= 0600;
    }
    // Only bits added: what the owner opened wider stays so.
    const mode_t now = st.st_mode & 07777;
    if ((now | wanted) != now) ::fchmod(fd, now | wanted);
  } else if (::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    ::close(fd);
    out.why = kClosed;
    return out;
  }
  out.fd = fd;
  return out;
}

}  // namespace temperix
