#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace temperix {

using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

// Files named relative to the working directory, as the program's data sits
// beside it.
class Files {
 public:
  virtual ~Files() = default;
  [[nodiscard]] virtual FileHandle open_read(std::string_view name) = 0;
  virtual bool seek(FileHandle file, std::uint32_t offset) = 0;
  // Bytes read, or -1 on failure.
  virtual std::ptrdiff_t read(FileHandle file, std::span<std::uint8_t> into) = 0;
  virtual void close(FileHandle file) = 0;
};

}  // namespace temperix
