#include "datac/diagnostics.h"

#include <utility>

namespace temperix::datatool {

std::string format_diagnostic(const Diagnostic& d) {
  if (d.line == 0) return d.path + ": " + d.message;
  return d.path + ":" + std::to_string(d.line) + ": " + d.message;
}

void Diagnostics::error(std::string path, std::size_t line, std::string message) {
  list_.push_back({std::move(path), line, std::move(message)});
}

}  // namespace temperix::datatool
