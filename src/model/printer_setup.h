#pragma once
#include <array>
#include <cstdint>

#include "platform/files.h"

namespace temperix {

// The printer set-up: PRINTER.INT's nine bytes over these built-in values.
struct PrinterSetup {
  std::array<std::uint8_t, 9> bytes{0x01, 0x00, 0x00, 0x01, 0x3B, 0x04, 0x37, 0x04, 0x07};

  [[nodiscard]] bool sheet_pause() const { return bytes[0] != 0; }
  [[nodiscard]] std::uint16_t printer_number() const {
    return static_cast<std::uint16_t>(bytes[1] | bytes[2] << 8);
  }
  [[nodiscard]] bool line_feed() const { return bytes[3] == 1; }
  [[nodiscard]] std::uint8_t last_body_line() const { return bytes[4]; }
  [[nodiscard]] std::uint8_t top_margin() const { return bytes[5]; }
  [[nodiscard]] std::uint8_t bottom_margin() const { return bytes[7]; }
  [[nodiscard]] std::uint8_t left_margin() const { return bytes[8]; }

  // Reads up to nine bytes; those not read keep their values.
  void read_from(Files& files);
};

}  // namespace temperix
