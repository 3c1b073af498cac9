#include "platform/printer/printed_name.h"

#include <cstdio>

#include "codepage/cp437_letters.h"

namespace temperix {
namespace {

constexpr std::size_t kNameLetters = 12;
constexpr std::size_t kTypeLetters = 4;

constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr char upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// What a byte of the last name becomes in a file name; 0 drops it. A
// letter of the code page is its base letter: MÜLLER is MULLER.
constexpr char name_char(char c) {
  if (cp437_is_letter(static_cast<std::uint8_t>(c))) return upper(kCp437BaseLetter[static_cast<std::uint8_t>(c)]);
  if (is_digit(c)) return c;
  if (c == '-') return '-';
  if (c == ' ') return '_';
  return 0;
}

template <std::size_t N>
std::size_t clean_name(std::array<char, N>& out, std::string_view name) {
  std::size_t n = 0;
  for (char c : name) {
    const char kept = name_char(c);
    // Separators only between letters: a file name never starts with '-'.
    if (kept == 0 || ((kept == '-' || kept == '_') && n == 0)) continue;
    if (n < kNameLetters) out[n++] = kept;
  }
  while (n > 0 && (out[n - 1] == '-' || out[n - 1] == '_')) --n;
  out[n] = '\0';
  return n;
}

template <std::size_t N>
void clean_type(std::array<char, N>& out, std::string_view type) {
  std::size_t n = 0;
  for (char c : type)
    if ((is_upper(c) || is_lower(c)) && n < kTypeLetters) out[n++] = upper(c);
  out[n] = '\0';
}

}  // namespace

void printed_file_name(PrintedName& out, std::string_view last_name, std::string_view type, const std::tm& when,
                       int copy) {
  std::array<char, kNameLetters + 1> name{};
  if (clean_name(name, last_name) == 0) std::snprintf(name.data(), name.size(), "%s", "ANONYMOUS");
  std::array<char, kTypeLetters + 1> letters{};
  clean_type(letters, type);
  if (letters[0] == '\0') std::snprintf(letters.data(), letters.size(), "%s", "NONE");
  std::array<char, 8> suffix{};
  if (copy > 1) std::snprintf(suffix.data(), suffix.size(), "-%d", copy % 1000);
  std::snprintf(out.data(), out.size(), "%s-%s-%04d%02d%02d-%02d%02d%02d%s.pdf", name.data(), letters.data(),
                (when.tm_year + 1900) % 10000, (when.tm_mon + 1) % 100, when.tm_mday % 100, when.tm_hour % 100,
                when.tm_min % 100, when.tm_sec % 100, suffix.data());
}

}  // namespace temperix
