#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace temperix {

inline constexpr std::size_t kDocumentBufferSize = 16000;

enum class BufferContent : std::uint8_t { Nothing, RecordFile, Document };

// The one buffer that holds either the record file's image or one profile
// document. `content` says which, so a user of one never reads the other.
struct DocumentBuffer {
  std::array<std::uint8_t, kDocumentBufferSize> bytes{};
  BufferContent content = BufferContent::Nothing;
};

}  // namespace temperix
