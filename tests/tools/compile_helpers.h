#pragma once
#include <string>
#include <vector>

#include "datac/diagnostics.h"
#include "datac/markup.h"

namespace temperix::datatool {

inline Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline std::vector<std::string> messages(const Diagnostics& diagnostics) {
  std::vector<std::string> out;
  for (const Diagnostic& d : diagnostics.all()) out.push_back(format_diagnostic(d));
  return out;
}

inline std::string lines(std::size_t count, const std::string& line) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += line + "\n";
  return out;
}

}  // namespace temperix::datatool
