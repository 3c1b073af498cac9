#include "lines/line_output.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>

#include "codepage/cp437.h"
#include "codepage/cp437_seven_bit.h"
#include "platform/posix/interrupted.h"

namespace temperix {
namespace {

// The codes below this are put_text's and the documents' marks, never text;
// 0x18 to 0x1F are the arrows.
constexpr std::uint8_t kFirstShown = 0x18;

}  // namespace

bool locale_is_utf8() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "UTF8") == 0);
}

void FdOutput::write(std::span<const char> bytes) { (void)write_all(fd_, bytes.data(), bytes.size()); }

void LineOutput::put(char c) {
  if (used_ == buffer_.size()) flush();
  buffer_[used_++] = c;
}

void LineOutput::put_text(std::span<const std::uint8_t> text) {
  for (const std::uint8_t code : text) {
    if (code < kFirstShown) continue;
    if (code < 0x80 && code >= 0x20 && code != 0x7F) {
      put(static_cast<char>(code));
    } else if (utf8_) {
      for (const char byte : kCp437Utf8[code].view()) put(byte);
    } else {
      put(cp437_seven_bit_char(code));
    }
  }
}

void LineOutput::line(std::span<const std::uint8_t> text) {
  // Wraps at the last space that leaves a part of at most kWidth; a word
  // wider than that stays whole.
  while (text.size() > kWidth) {
    std::size_t cut = kWidth;
    while (cut > 0 && text[cut] != ' ') --cut;
    if (cut == 0) {
      cut = kWidth;
      while (cut < text.size() && text[cut] != ' ') ++cut;
    }
    std::size_t end = cut;
    while (end > 0 && text[end - 1] == ' ') --end;
    put_text(text.first(end));
    put('\n');
    while (cut < text.size() && text[cut] == ' ') ++cut;
    text = text.subspan(cut);
  }
  while (!text.empty() && text.back() == ' ') text = text.first(text.size() - 1);
  put_text(text);
  put('\n');
}

void LineOutput::prompt(std::string_view text) {
  put_text(bytes_of(text));
  put('>');
  put(' ');
  flush();
}

void LineOutput::flush() {
  if (used_ == 0) return;
  out_.write(std::span<const char>(buffer_.data(), used_));
  used_ = 0;
}

}  // namespace temperix
