#pragma once
#include <string>

namespace temperix::datatool {

// A source as read from disk; the path is what diagnostics name.
struct SourceFile {
  std::string path;
  std::string contents;
};

}  // namespace temperix::datatool
