#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace temperix::datatool {

// One error, pointed at a source line like a compiler does. Line 0 means the
// error concerns no single line.
struct Diagnostic {
  std::string path;
  std::size_t line = 0;
  std::string message;
};

// "path:line: message", or "path: message" for line 0.
std::string format_diagnostic(const Diagnostic& diagnostic);

// Collects every error of a run, so authors see them all at once.
class Diagnostics {
 public:
  void error(std::string path, std::size_t line, std::string message);
  bool any() const { return !list_.empty(); }
  const std::vector<Diagnostic>& all() const { return list_; }

 private:
  std::vector<Diagnostic> list_;
};

}  // namespace temperix::datatool
