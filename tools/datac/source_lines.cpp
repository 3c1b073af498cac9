#include "datac/source_lines.h"

namespace temperix::datatool {

std::vector<SourceLine> split_source(std::string_view contents) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (contents.starts_with(kByteOrderMark)) contents.remove_prefix(kByteOrderMark.size());

  std::vector<SourceLine> lines;
  std::size_t number = 0;
  while (!contents.empty()) {
    ++number;
    const std::size_t newline = contents.find('\n');
    std::string_view line = contents.substr(0, newline);
    contents.remove_prefix(newline == std::string_view::npos ? contents.size() : newline + 1);
    if (newline != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);

    if (line.starts_with('#')) continue;
    if (line.starts_with("\\#")) line.remove_prefix(1);
    lines.push_back({number, std::string(line)});
  }
  return lines;
}

}  // namespace temperix::datatool
