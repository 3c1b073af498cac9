#include <algorithm>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "platform/terminal/key_decoder.h"

namespace temperix::fuzz {
namespace {

// A terminal's own key strings, some of them the built-in table's sequences
// for other keys, one a single byte.
KeyStrings own_strings() {
  KeyStrings strings;
  (void)strings.add("\x1b[3~", Key{0, scan::Del});
  (void)strings.add("\x1b[11~", Key{0, scan::Home});
  (void)strings.add("\x1b[P", Key{0, scan::F1});
  (void)strings.add("\x1bOA", Key{0, scan::Up});
  (void)strings.add("\x1b[[A", Key{0, scan::ShiftF1});
  (void)strings.add("\x1bZ", Key{0, scan::End});
  (void)strings.add("\x7f", Key{0x08, scan::Backspace});
  return strings;
}

// Feeds `bytes` in pieces no larger than the decoder has room for, `gap`
// milliseconds apart, taking the keys as they come.
std::vector<Key> decode(const std::uint8_t* bytes, std::size_t size, std::size_t piece, Millis gap, bool own) {
  KeyDecoder decoder;
  if (own) decoder.use_key_strings(own_strings());
  std::vector<Key> keys;
  Millis now = 1000;
  std::size_t fed = 0;
  while (fed < size) {
    const std::size_t room = decoder.room();
    TEMPERIX_FUZZ_CHECK(room >= 2);
    const std::size_t n = std::min({piece, size - fed, room - 1});
    decoder.feed({bytes + fed, n}, now);
    fed += n;
    if (const auto due = decoder.deadline()) TEMPERIX_FUZZ_CHECK(*due >= now);
    while (decoder.has_key()) {
      const Key peeked = decoder.peek();
      TEMPERIX_FUZZ_CHECK(decoder.pop() == peeked);
      keys.push_back(peeked);
    }
    TEMPERIX_FUZZ_CHECK(decoder.room() == KeyDecoder::kQueueSize);
    now += gap;
    decoder.expire(now);
    while (decoder.has_key()) keys.push_back(decoder.pop());
  }
  // Once the longest silence after the last byte has passed (half a mouse or mode
  // report waits longer than a lone Esc), nothing is pending.
  decoder.expire(now + std::max(KeyDecoder::kEscTimeout, KeyDecoder::kReportTimeout));
  while (decoder.has_key()) keys.push_back(decoder.pop());
  TEMPERIX_FUZZ_CHECK(!decoder.deadline().has_value());
  TEMPERIX_FUZZ_CHECK(keys.size() <= size);
  return keys;
}

}  // namespace

void key_decoder(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  // Byte 0 chooses how the rest arrives: in pieces of 1 to 16 bytes, with
  // or without the Esc silence passing between them; and whether the
  // decoder has a terminal's own key strings.
  const std::size_t piece = 1u + (data[0] & 0x0Fu);
  const Millis gap = (data[0] & 0x10u) != 0 ? KeyDecoder::kEscTimeout : 0;
  const bool own = (data[0] & 0x20u) != 0;
  const std::vector<Key> keys = decode(data + 1, size - 1, piece, gap, own);
  // Without silence between the pieces, how the bytes were cut up does not
  // change the keys, as a paste arrives in reads of any length.
  if (gap == 0) TEMPERIX_FUZZ_CHECK(decode(data + 1, size - 1, 64, 0, own) == keys);
}

}  // namespace temperix::fuzz
