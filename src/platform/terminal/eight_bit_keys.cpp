#include "platform/terminal/eight_bit_keys.h"

#include <iconv.h>

#include "codepage/cp437.h"

namespace temperix {

std::optional<EightBitKeys> eight_bit_keys(const char* charset) {
  iconv_t convert = ::iconv_open("UTF-32LE", charset);
  if (convert == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  EightBitKeys keys{};
  bool any_character = false;
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte);
    std::array<unsigned char, 8> out{};
    char* in_at = &in;
    std::size_t in_left = 1;
    char* out_at = reinterpret_cast<char*>(out.data());
    std::size_t out_left = out.size();
    ::iconv(convert, nullptr, nullptr, nullptr, nullptr);
    const std::size_t done = ::iconv(convert, &in_at, &in_left, &out_at, &out_left);
    if (done == static_cast<std::size_t>(-1) || out.size() - out_left != 4) continue;
    char32_t cp = 0;
    for (std::size_t i = out.size() - out_left; i-- > 0;) cp = (cp << 8) | out[i];
    // C1 controls are what a set of several bytes a character gives for
    // some bytes alone; they are no sign of an 8-bit set.
    if (cp < 0xA0) continue;
    any_character = true;
    keys[byte - 0x80] = cp437_from_unicode(cp);
  }
  ::iconv_close(convert);
  if (!any_character) return std::nullopt;
  return keys;
}

}  // namespace temperix
