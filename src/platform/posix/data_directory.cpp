#include "platform/posix/data_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace temperix {

std::string_view enter_data_directory(std::string_view path) {
  if (path.empty()) return {};
  std::array<char, 4096> name{};
  if (path.size() >= name.size()) return "its name is too long";
  for (std::size_t i = 0; i < path.size(); ++i) name[i] = path[i];
  // Each folder of the path in turn, as mkdir -p makes them.
  for (std::size_t end = 1; end <= path.size(); ++end) {
    if (end < path.size() && path[end] != '/') continue;
    const char kept = name[end];
    name[end] = '\0';
    if (::mkdir(name.data(), 0700) == 0) {
      // Whatever the umask: a folder made here is the user's alone.
      if (::chmod(name.data(), 0700) != 0) return "it could not be made private";
    } else if (errno != EEXIST) {
      return "it could not be made";
    }
    name[end] = kept;
  }
  struct stat made {};
  if (::stat(name.data(), &made) != 0 || !S_ISDIR(made.st_mode)) return "it is not a directory";
  if (::chdir(name.data()) != 0) return "it cannot be entered";
  return {};
}

}  // namespace temperix
