#include "platform/posix/installed_data.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "platform/posix/data_file.h"
#include "platform/posix/interrupted.h"

#ifndef TEMPERIX_INSTALLED_DATA_FROM_PROGRAM
#error "TEMPERIX_INSTALLED_DATA_FROM_PROGRAM is set by the build from the install layout"
#endif

namespace temperix::installed_data {

Path path() {
  Path found{};
  constexpr std::string_view kFromProgram = TEMPERIX_INSTALLED_DATA_FROM_PROGRAM;
  const ssize_t n = ::readlink("/proc/self/exe", found.data(), found.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= found.size()) return Path{};
  const std::string_view program(found.data(), static_cast<std::size_t>(n));
  const std::size_t folder = program.rfind('/') + 1;
  if (folder == 0 || folder + kFromProgram.size() >= found.size()) return Path{};
  kFromProgram.copy(found.data() + folder, kFromProgram.size());
  found[folder + kFromProgram.size()] = '\0';
  return found;
}

int remove_links(int directory, int installed) {
  struct stat data {};
  if (directory < 0 || installed < 0 || ::fstat(installed, &data) != 0) return 0;
  const uid_t me = ::geteuid();
  int removed = 0;
  data_file::each_name(directory, [&](int listing, const char* name) {
    struct stat link {};
    if (::fstatat(listing, name, &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode) || link.st_uid != me)
      return;
    Path target{};
    const ssize_t length = ::readlinkat(listing, name, target.data(), target.size() - 1);
    if (length <= 0) return;
    target[static_cast<std::size_t>(length)] = '\0';
    // The folder the link points into, found as the link itself would be
    // followed: a relative target from the data directory.
    char* slash = std::strrchr(target.data(), '/');
    if (slash == nullptr) return;
    if (slash == target.data()) ++slash;
    *slash = '\0';
    struct stat folder {};
    if (::fstatat(listing, target.data(), &folder, 0) != 0 || folder.st_dev != data.st_dev ||
        folder.st_ino != data.st_ino)
      return;
    if (::unlinkat(listing, name, 0) == 0) ++removed;
  });
  return removed;
}

}  // namespace temperix::installed_data
