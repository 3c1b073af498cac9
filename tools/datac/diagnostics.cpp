#include "datac/diagnostics.h"

#include <utility>

namespace temperix::datatool {

std::string format_diagnostic(const Diagnostic& d) {
  const std::string message = (d.warning ? "warning: " : "") + d.message;
  if (d.line == 0) return d.path + ": " + message;
  return d.path + ":" + std::to_string(d.line) + ": " + message;
}

void Diagnostics::error(std::string path, std::size_t line, std::string message) {
  list_.push_back({std::move(path), line, std::move(message)});
}

void Diagnostics::warning(std::string path, std::size_t line, std::string message) {
  warnings_.push_back({std::move(path), line, std::move(message), true});
}

}  // namespace temperix::datatool
