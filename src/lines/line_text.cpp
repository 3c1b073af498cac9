#include "lines/line_text.h"

#include "model/document_format.h"

namespace temperix {
namespace {

// The Enter-key picture of the help and the documents: the left pointer,
// a line and a corner.
constexpr std::uint8_t kEnterLine = 0xC4;
constexpr std::uint8_t kEnterCorner = 0xD9;

}  // namespace

LineText& LineText::add(std::span<const std::uint8_t> text) {
  for (const std::uint8_t b : text) {
    if (size_ == bytes_.size()) break;
    bytes_[size_++] = b;
  }
  return *this;
}

LineText& LineText::add(std::string_view text) {
  return add(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

LineText& LineText::add(char c) { return add(std::string_view(&c, 1)); }

LineText& LineText::add_number(int n) {
  if (n < 0) {
    add('-');
    n = -n;
  }
  std::array<char, 12> digits{};
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && count < digits.size());
  while (count > 0) add(digits[--count]);
  return *this;
}

LineText& LineText::add_two_digits(int n) {
  add(static_cast<char>('0' + n / 10 % 10));
  return add(static_cast<char>('0' + n % 10));
}

LineText& LineText::add_shown(std::span<const std::uint8_t> text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t b = text[i];
    if (b == mark::LineEnd || b == mark::PageEnd) break;
    if (b == mark::LeftPointer) {
      // A document holds the picture's line and corner in a highlighted run.
      std::size_t line = i + 1;
      while (line < text.size() && text[line] == mark::Highlight) ++line;
      std::size_t corner = line + 1;
      if (line + 1 < text.size() && text[line] == kEnterLine && text[corner] == kEnterCorner) {
        add("Enter");
        i = corner;
      } else {
        add('<');
      }
      continue;
    }
    if (b < mark::FirstPrintable) continue;
    add(std::span<const std::uint8_t>(&text[i], 1));
  }
  return *this;
}

}  // namespace temperix
