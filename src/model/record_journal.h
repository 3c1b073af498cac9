#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "model/document_buffer.h"
#include "platform/files.h"

namespace temperix {

// Bytes of the record file's image: where a write in place goes.
struct ByteRange {
  std::uint16_t offset = 0;
  std::uint16_t length = 0;
};

// What an erase in place is about to overwrite, kept in the lock's journal
// and put on the disk before the first byte of the file changes: each range
// and its old bytes, with their length and a checksum. A copy killed during
// the change leaves the journal whole, and the next holder of the lock puts
// the old bytes back; one killed while writing the journal leaves it torn,
// which is ignored, as the change it would undo never began.
class RecordJournal {
 public:
  static constexpr std::size_t kMostRanges = 2;
  static constexpr std::size_t kHeaderSize = 8 + 4 * kMostRanges;
  static constexpr std::size_t kSumSize = 8;
  static constexpr std::size_t kMostBytes = kHeaderSize + kDocumentBufferSize + kSumSize;

  // Fills the journal with the ranges' bytes of `image`, as they are before
  // the change; false when they do not fit.
  bool fill(std::span<const ByteRange> ranges, std::span<const std::uint8_t> image);
  [[nodiscard]] std::span<const std::uint8_t> bytes() const { return std::span(bytes_).first(size_); }

  // Reads the journal of a held lock; whether it is whole.
  bool read(Files& files, FileHandle lock);
  // A journal that is not whole, to write over one whose change is done.
  [[nodiscard]] static std::span<const std::uint8_t> spoiled();
  [[nodiscard]] bool whole() const { return whole_; }
  void forget() { whole_ = false; }
  [[nodiscard]] std::size_t range_count() const { return whole_ ? ranges_ : 0; }
  [[nodiscard]] ByteRange range(std::size_t k) const;
  // Puts the old bytes of a whole journal into `image`.
  void undo(std::span<std::uint8_t> image) const;

 private:
  std::array<std::uint8_t, kMostBytes> bytes_{};
  std::size_t size_ = 0;
  std::size_t ranges_ = 0;
  bool whole_ = false;
};

}  // namespace temperix
