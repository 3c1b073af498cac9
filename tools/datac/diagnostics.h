#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace temperix::datatool {

// One error or warning, pointed at a source line like a compiler does. Line
// 0 means it concerns no single line.
struct Diagnostic {
  std::string path;
  std::size_t line = 0;
  std::string message;
  bool warning = false;
};

// "path:line: message", or "path: message" for line 0; a warning's message
// starts with "warning: ".
std::string format_diagnostic(const Diagnostic& diagnostic);

// Collects every error of a run, so authors see them all at once, and the
// warnings, which fail nothing.
class Diagnostics {
 public:
  void error(std::string path, std::size_t line, std::string message);
  void warning(std::string path, std::size_t line, std::string message);
  // Whether there are errors.
  bool any() const { return !list_.empty(); }
  const std::vector<Diagnostic>& all() const { return list_; }
  const std::vector<Diagnostic>& warnings() const { return warnings_; }

 private:
  std::vector<Diagnostic> list_;
  std::vector<Diagnostic> warnings_;
};

}  // namespace temperix::datatool
