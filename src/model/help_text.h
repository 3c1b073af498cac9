#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/files.h"

namespace temperix {

// The text of one help topic, read from HELP.INX and HELP.TXT, with its line
// table. The topic last read stays, so opening help again on the same screen
// reads no file.
class HelpText {
 public:
  static constexpr std::size_t kTextSize = 4000;
  static constexpr std::size_t kLineTableSize = 400;

  // Reads topic t unless it is the one in memory.
  void ensure_loaded(Files& files, std::uint16_t topic);

  [[nodiscard]] std::uint16_t line_count() const { return line_count_; }
  // Line 0 is the title; lines past the count are empty. A line runs on to
  // its CR or the end mark, with the codes put_text takes.
  [[nodiscard]] std::span<const std::uint8_t> line(std::uint16_t k) const;
  [[nodiscard]] std::optional<std::uint16_t> loaded_topic() const { return loaded_topic_; }

 private:
  enum class Failure { None, IndexFile, TextFile };

  Failure load(Files& files, std::uint16_t topic);
  void build_line_table();
  void show_unavailable(Failure failure);

  std::array<std::uint8_t, kTextSize> text_{};
  std::size_t size_ = 0;
  std::array<std::uint16_t, kLineTableSize> line_starts_{};
  std::uint16_t line_count_ = 0;
  std::optional<std::uint16_t> loaded_topic_;
};

}  // namespace temperix
