#include "platform/terminal/screen_placement.h"

#include <algorithm>
#include <charconv>

namespace temperix {

SizeNotice::SizeNotice(int window_rows, int window_columns)
    : window_rows_(window_rows), window_columns_(window_columns) {
  append("This window is ");
  append(window_columns);
  append(" x ");
  append(window_rows);
  append("; Temperix needs at least ");
  append(kNeededColumns);
  append(" x ");
  append(kNeededRows);
}

void SizeNotice::append(std::string_view part) {
  const std::size_t n = std::min(part.size(), chars_.size() - length_);
  std::copy_n(part.begin(), n, chars_.begin() + static_cast<std::ptrdiff_t>(length_));
  length_ += n;
}

void SizeNotice::append(int number) {
  std::array<char, 12> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  append(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

void SizeNotice::put(OutputBuffer& out) const {
  if (window_columns_ <= 0) return;
  const auto width = static_cast<std::size_t>(window_columns_);
  std::string_view rest = text();
  for (int row = 1; row <= window_rows_ && !rest.empty(); ++row) {
    std::size_t take = rest.size();
    if (take > width) {
      // The last space that leaves the line within the width; a word longer
      // than the width is cut.
      const std::size_t space = rest.rfind(' ', width);
      take = space == std::string_view::npos || space == 0 ? width : space;
    }
    out.put("\x1b[");
    out.put_number(static_cast<unsigned>(row));
    out.put('H');
    out.put(rest.substr(0, take));
    rest.remove_prefix(take);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
}

}  // namespace temperix
