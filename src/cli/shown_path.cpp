#include "cli/shown_path.h"

#include <cstdint>

namespace temperix {
namespace {

// The length of the printable UTF-8 character at the start of `text`, or 0
// where it starts with a byte to escape.
std::size_t printable_length(std::string_view text) {
  const auto b = static_cast<std::uint8_t>(text[0]);
  if (b < 0x80) return b >= 0x20 && b != 0x7F ? 1 : 0;
  std::size_t length = 0;
  char32_t cp = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    cp = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    cp = b & 0x0Fu;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    cp = b & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (next & 0x3Fu);
  }
  const bool shortest = (length == 3 && cp >= 0x800) || (length == 4 && cp >= 0x10000) || length == 2;
  const bool character = cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
  return shortest && character && cp >= 0xA0 ? length : 0;
}

void escape(std::string& out, std::uint8_t b) {
  switch (b) {
    case 0x07: out += "\\a"; return;
    case 0x08: out += "\\b"; return;
    case 0x09: out += "\\t"; return;
    case 0x0A: out += "\\n"; return;
    case 0x0B: out += "\\v"; return;
    case 0x0C: out += "\\f"; return;
    case 0x0D: out += "\\r"; return;
    default:
      out += '\\';
      out += static_cast<char>('0' + (b >> 6));
      out += static_cast<char>('0' + (b >> 3 & 7));
      out += static_cast<char>('0' + (b & 7));
  }
}

}  // namespace

std::string shown_path(std::string_view path) {
  bool clean = true;
  for (std::size_t at = 0; at < path.size() && clean;) {
    const std::size_t n = printable_length(path.substr(at));
    clean = n > 0;
    at += n;
  }
  if (clean) return std::string(path);

  std::string out;
  bool quoted = false;   // inside '...'
  bool escaped = false;  // inside $'...'
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t n = printable_length(path.substr(at));
    if (n == 0) {
      if (quoted) out += '\'';
      if (!escaped) out += "$'";
      quoted = false;
      escaped = true;
      escape(out, static_cast<std::uint8_t>(path[at]));
      ++at;
      continue;
    }
    if (escaped) out += '\'';
    escaped = false;
    if (!quoted) out += '\'';
    quoted = true;
    if (path[at] == '\'') out += "'\\''";
    else out.append(path.substr(at, n));
    at += n;
  }
  if (quoted || escaped) out += '\'';
  return out;
}

}  // namespace temperix
