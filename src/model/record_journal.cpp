#include "model/record_journal.h"

#include <algorithm>

namespace temperix {
namespace {

constexpr std::array<std::uint8_t, 4> kMark = {'T', 'P', 'X', 'J'};
constexpr std::size_t kSizeAt = 4;
constexpr std::size_t kCountAt = 6;
constexpr std::size_t kRangesAt = 8;

std::uint16_t word_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void put_word(std::span<std::uint8_t> bytes, std::size_t at, std::size_t value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
}

// FNV-1a: a torn journal, or one whose start a later journal overwrote,
// has the wrong sum for all but a vanishing share of cases.
std::uint64_t checksum(std::span<const std::uint8_t> bytes) {
  std::uint64_t sum = 0xcbf29ce484222325ULL;
  for (const std::uint8_t b : bytes) sum = (sum ^ b) * 0x100000001b3ULL;
  return sum;
}

constexpr std::array<std::uint8_t, RecordJournal::kHeaderSize> kSpoiled{};

}  // namespace

bool RecordJournal::fill(std::span<const ByteRange> ranges, std::span<const std::uint8_t> image) {
  whole_ = false;
  size_ = 0;
  if (ranges.empty() || ranges.size() > kMostRanges) return false;
  std::fill(bytes_.begin(), bytes_.begin() + kHeaderSize, std::uint8_t{0});
  std::copy(kMark.begin(), kMark.end(), bytes_.begin());
  std::size_t at = kHeaderSize;
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    const ByteRange r = ranges[k];
    if (r.offset + r.length > image.size() || at + r.length + kSumSize > bytes_.size()) return false;
    put_word(bytes_, kRangesAt + 4 * k, r.offset);
    put_word(bytes_, kRangesAt + 4 * k + 2, r.length);
    std::copy_n(image.begin() + r.offset, r.length, bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    at += r.length;
  }
  bytes_[kCountAt] = static_cast<std::uint8_t>(ranges.size());
  put_word(bytes_, kSizeAt, at + kSumSize);
  const std::uint64_t sum = checksum(std::span(bytes_).first(at));
  for (std::size_t i = 0; i < kSumSize; ++i) bytes_[at + i] = static_cast<std::uint8_t>(sum >> (8 * i) & 0xFF);
  size_ = at + kSumSize;
  ranges_ = ranges.size();
  return true;
}

std::span<const std::uint8_t> RecordJournal::spoiled() { return kSpoiled; }

bool RecordJournal::read(Files& files, FileHandle lock) {
  whole_ = false;
  size_ = 0;
  ranges_ = 0;
  const std::ptrdiff_t got = files.read_journal(lock, bytes_);
  if (got < static_cast<std::ptrdiff_t>(kHeaderSize + kSumSize)) return false;
  const std::span<const std::uint8_t> seen = std::span(bytes_).first(static_cast<std::size_t>(got));
  if (!std::equal(kMark.begin(), kMark.end(), seen.begin())) return false;
  const std::size_t size = word_at(seen, kSizeAt);
  const std::size_t count = seen[kCountAt];
  if (size > seen.size() || size < kHeaderSize + kSumSize || count < 1 || count > kMostRanges) return false;
  std::size_t at = kHeaderSize;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t end = word_at(seen, kRangesAt + 4 * k) + std::size_t{word_at(seen, kRangesAt + 4 * k + 2)};
    if (end > kDocumentBufferSize) return false;
    at += word_at(seen, kRangesAt + 4 * k + 2);
  }
  if (at + kSumSize != size) return false;
  std::uint64_t stored = 0;
  for (std::size_t i = 0; i < kSumSize; ++i) stored |= static_cast<std::uint64_t>(seen[at + i]) << (8 * i);
  if (stored != checksum(seen.first(at))) return false;
  size_ = size;
  ranges_ = count;
  whole_ = true;
  return true;
}

ByteRange RecordJournal::range(std::size_t k) const {
  return ByteRange{word_at(bytes_, kRangesAt + 4 * k), word_at(bytes_, kRangesAt + 4 * k + 2)};
}

void RecordJournal::undo(std::span<std::uint8_t> image) const {
  if (!whole_) return;
  std::size_t at = kHeaderSize;
  for (std::size_t k = 0; k < ranges_; ++k) {
    const ByteRange r = range(k);
    if (r.offset + r.length <= image.size())
      std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), r.length, image.begin() + r.offset);
    at += r.length;
  }
}

}  // namespace temperix
