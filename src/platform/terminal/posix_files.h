#pragma once
#include "platform/files.h"

namespace temperix {

// Files beside the program, in the working directory. Only plain names are
// taken: the program never names a file anywhere else.
class PosixFiles final : public Files {
 public:
  [[nodiscard]] FileHandle open_read(std::string_view name) override;
  bool seek(FileHandle file, std::uint32_t offset) override;
  std::ptrdiff_t read(FileHandle file, std::span<std::uint8_t> into) override;
  void close(FileHandle file) override;
};

}  // namespace temperix
