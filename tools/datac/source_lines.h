#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace temperix::datatool {

// A line of a source file that is not a comment, with its 1-based number in
// the file and a leading "\#" already turned into "#".
struct SourceLine {
  std::size_t number = 0;
  std::string text;
};

// Splits a source file into lines: a final newline makes no extra empty line,
// a CR before the newline is dropped, lines starting with '#' are dropped, and
// a byte-order mark at the start is ignored.
std::vector<SourceLine> split_source(std::string_view contents);

}  // namespace temperix::datatool
