#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "model/assessment_record.h"

namespace temperix {

// Whether a byte of a record may reach the printer: no control byte, so a
// stored name cannot send a printer commands, form feeds or a terminal's
// escape sequences (a text file of sheets is read on terminals).
constexpr bool printable_from_record(std::uint8_t b) { return b >= 0x20 && b != 0x7F; }

// The four lines at the head of the first sheet, each ended by CR: the
// person's names, type, age and sex, without the bytes printable_from_record
// refuses.
class SheetHeader {
 public:
  static constexpr std::size_t kLines = 4;
  // "Name: ", twelve and twelve characters with a space between, and the CR.
  static constexpr std::size_t kLineSize = 6 + 12 + 1 + 12 + 1;

  void build(const AssessmentRecord& record);
  [[nodiscard]] std::span<const std::uint8_t> line(std::size_t k) const {
    return std::span<const std::uint8_t>(lines_[k]).first(sizes_[k]);
  }

 private:
  std::array<std::array<std::uint8_t, kLineSize>, kLines> lines_{};
  std::array<std::size_t, kLines> sizes_{};
};

}  // namespace temperix
