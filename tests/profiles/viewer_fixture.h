#pragma once
// A profile document made of numbered lines, loaded the way the program loads one.
#include <string>
#include <vector>

#include "model/document_names.h"
#include "platform/scripted/scripted_platform.h"

namespace temperix::testing {

// Page 0 is a short index page; page k has line_counts[k-1] lines, line 0
// being its title "Page k" and line i "line i".
inline std::string document_of(const std::vector<int>& line_counts) {
  std::string doc = "prologue\r\n\x17" "Index page\r\nA  first\r\n\x05";
  for (std::size_t k = 0; k < line_counts.size(); ++k) {
    doc += "\x17Page " + std::to_string(k + 1);
    // The reader counts the empty line after the last line end.
    for (int i = 1; i < line_counts[k] - 1; ++i) doc += "\r\nline " + std::to_string(i);
    doc += "\r\n\x05";
  }
  return doc + "\x1a";
}

}  // namespace temperix::testing
