#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace temperix {

// The message box's line: exactly 53 characters.
inline constexpr std::size_t kMessageWidth = 53;
using MessageText = std::array<char, kMessageWidth>;

// The words run together and centred with spaces, the odd space going right.
// Words too long for the line stop the build.
consteval MessageText centred_message(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
  const std::size_t length = a.size() + b.size() + c.size();
  if (length > kMessageWidth) throw "message longer than the box";
  MessageText text{};
  text.fill(' ');
  std::size_t at = (kMessageWidth - length) / 2;
  for (std::string_view part : {a, b, c})
    for (char ch : part) text[at++] = ch;
  return text;
}

constexpr std::string_view as_view(const MessageText& text) { return {text.data(), text.size()}; }

}  // namespace temperix
