#include "platform/posix/installed_data.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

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
  const int listing = retry_interrupted([&] { return ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (listing < 0) return 0;
  const uid_t me = ::geteuid();
  int removed = 0;
  alignas(dirent64) std::array<char, 4096> entries{};
  for (;;) {
    const ssize_t n = ::getdents64(listing, entries.data(), entries.size());
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries.data() + at);
      at += entry->d_reclen;
      struct stat link {};
      if (::fstatat(listing, entry->d_name, &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode) ||
          link.st_uid != me)
        continue;
      Path target{};
      const ssize_t length = ::readlinkat(listing, entry->d_name, target.data(), target.size() - 1);
      if (length <= 0) continue;
      target[static_cast<std::size_t>(length)] = '\0';
      // The folder the link points into, found as the link itself would be
      // followed: a relative target from the data directory.
      char* slash = std::strrchr(target.data(), '/');
      if (slash == nullptr) continue;
      if (slash == target.data()) ++slash;
      *slash = '\0';
      struct stat folder {};
      if (::fstatat(listing, target.data(), &folder, 0) != 0 || folder.st_dev != data.st_dev ||
          folder.st_ino != data.st_ino)
        continue;
      if (::unlinkat(listing, entry->d_name, 0) == 0) ++removed;
    }
  }
  ::close(listing);
  return removed;
}

}  // namespace temperix::installed_data
