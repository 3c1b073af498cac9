#include "platform/printer/place_path.h"

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace temperix {
namespace {

// A path put together part by part, one '/' between parts.
class PathBuilder {
 public:
  void add(std::string_view part) {
    if (part.empty()) return;
    if (size_ > 0 && path_[size_ - 1] != '/' && part.front() != '/') put('/');
    for (char c : part) put(c);
  }
  [[nodiscard]] std::string_view view() const { return {path_.data(), size_}; }

 private:
  void put(char c) {
    if (size_ < path_.size()) path_[size_++] = c;
  }
  std::array<char, PATH_MAX + 512> path_{};
  std::size_t size_ = 0;
};

}  // namespace

void place_path(std::array<char, 512>& out, const char* directory, const char* name, const char* home) {
  PathBuilder path;
  std::string_view dir = directory;
  if (name[0] != '/') {
    if (dir.empty() || dir[0] != '/') {
      std::array<char, PATH_MAX> cwd{};
      if (::getcwd(cwd.data(), cwd.size()) != nullptr) path.add(cwd.data());
      // "." and "./x" add nothing to the directory they are in.
      while (dir.starts_with("./")) dir.remove_prefix(2);
      if (dir == ".") dir = {};
    }
    path.add(dir);
  }
  path.add(name);

  std::string_view whole = path.view();
  std::string_view own = home != nullptr ? home : "";
  while (own.size() > 1 && own.back() == '/') own.remove_suffix(1);
  const char* lead = "";
  if (own.size() > 1 && whole.starts_with(own) && (whole.size() == own.size() || whole[own.size()] == '/')) {
    whole.remove_prefix(own.size());
    lead = "~";
  }
  std::snprintf(out.data(), out.size(), "%s%.*s", lead, static_cast<int>(whole.size()), whole.data());
}

}  // namespace temperix
