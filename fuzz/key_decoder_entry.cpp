#include <algorithm>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "platform/terminal/key_decoder.h"

namespace temperix::fuzz {
namespace {

// Feeds `bytes` in pieces no larger than the decoder has room for, `gap`
// milliseconds apart, taking the keys as they come.
std::vector<Key> decode(const std::uint8_t* bytes, std::size_t size, std::size_t piece, Millis gap) {
  KeyDecoder decoder;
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
  // or without the Esc silence passing between them.
  const std::size_t piece = 1u + (data[0] & 0x0Fu);
  const Millis gap = (data[0] & 0x10u) != 0 ? KeyDecoder::kEscTimeout : 0;
  const std::vector<Key> keys = decode(data + 1, size - 1, piece, gap);
  // Without silence between the pieces, how the bytes were cut up does not
  // change the keys, as a paste arrives in reads of any length.
  if (gap == 0) TEMPERIX_FUZZ_CHECK(decode(data + 1, size - 1, 64, 0) == keys);
}

}  // namespace temperix::fuzz
