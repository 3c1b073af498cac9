#include "lines/line_input.h"

#include <unistd.h>

#include <cerrno>

#include "codepage/cp437.h"

namespace temperix {
namespace {

constexpr std::uint8_t kLineFeed = '\n';
constexpr std::uint8_t kCarriageReturn = '\r';

// Bytes a UTF-8 sequence that starts with `lead` has after it; -1 for a
// byte that starts none.
int continuation_bytes(std::uint8_t lead) {
  if (lead < 0x80) return 0;
  if ((lead & 0xE0) == 0xC0) return 1;
  if ((lead & 0xF0) == 0xE0) return 2;
  if ((lead & 0xF8) == 0xF0) return 3;
  return -1;
}

}  // namespace

std::span<const std::uint8_t> trimmed(std::span<const std::uint8_t> text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text = text.subspan(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text = text.first(text.size() - 1);
  return text;
}

int FdLineInput::next_byte() {
  if (at_ == filled_) {
    if (ended_) return -1;
    ssize_t n = -1;
    do {
      n = ::read(fd_, buffer_.data(), buffer_.size());
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
      ended_ = true;
      return -1;
    }
    at_ = 0;
    filled_ = static_cast<std::size_t>(n);
  }
  return buffer_[at_++];
}

void FdLineInput::add(std::uint8_t code) {
  if (length_ == line_.size()) {
    too_long_ = true;
    return;
  }
  line_[length_++] = code;
}

InputLine FdLineInput::read_line() {
  length_ = 0;
  too_long_ = false;
  bool any = false;
  bool line_ended = false;
  while (!line_ended) {
    const int b = next_byte();
    if (b < 0) {
      if (!any) return {InputLine::Kind::End, {}};
      break;
    }
    any = true;
    const auto byte = static_cast<std::uint8_t>(b);
    if (byte == kLineFeed) break;
    if (byte == kCarriageReturn) continue;
    const int more = continuation_bytes(byte);
    if (byte < 0x20 || more < 0 || (more > 0 && !utf8_)) {
      add(kUnknownCharacter);
      continue;
    }
    if (more == 0) {
      add(byte);
      continue;
    }
    char32_t cp = byte & (0x3Fu >> more);
    bool whole = true;
    for (int i = 0; i < more && whole; ++i) {
      const int c = next_byte();
      whole = c >= 0 && (c & 0xC0) == 0x80;
      if (whole) cp = cp << 6 | static_cast<char32_t>(c & 0x3F);
      // A line end cut into the sequence still ends the line.
      line_ended = c == kLineFeed || c < 0;
    }
    const std::uint8_t code = whole ? cp437_from_unicode(cp) : std::uint8_t{0};
    add(code != 0 ? code : kUnknownCharacter);
  }
  if (too_long_) return {InputLine::Kind::TooLong, {}};
  return {InputLine::Kind::Text, trimmed(std::span<const std::uint8_t>(line_).first(length_))};
}

}  // namespace temperix
