#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace temperix {

// One line as typed, in code page 437 (the program's characters), without
// its line end and the spaces around it.
struct InputLine {
  enum class Kind : std::uint8_t { Text, TooLong, End };
  Kind kind = Kind::End;
  std::span<const std::uint8_t> text;
};

// Where the line mode's answers come from.
class LineInput {
 public:
  // Longer lines are refused whole, never kept.
  static constexpr std::size_t kMaxLine = 200;

  virtual ~LineInput() = default;
  // Waits for the next line; End from the end of the input on, for good.
  virtual InputLine read_line() = 0;
};

// Lines from a file descriptor (standard input), read through a buffer of
// fixed size. UTF-8 is taken where the output is UTF-8; a character that
// code page 437 has not, or a byte that is not UTF-8, becomes one no answer
// takes.
class FdLineInput final : public LineInput {
 public:
  explicit FdLineInput(int fd, bool utf8) : fd_(fd), utf8_(utf8) {}

  InputLine read_line() override;

 private:
  // The next byte, or -1 at the end of the input.
  int next_byte();
  void add(std::uint8_t code);

  int fd_;
  bool utf8_;
  bool ended_ = false;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t at_ = 0;
  std::size_t filled_ = 0;
  std::array<std::uint8_t, kMaxLine> line_{};
  std::size_t length_ = 0;
  bool too_long_ = false;
};

// The code a line's unknown characters become: no answer takes it.
inline constexpr std::uint8_t kUnknownCharacter = 0x7F;

// Trims spaces at both ends.
std::span<const std::uint8_t> trimmed(std::span<const std::uint8_t> text);

}  // namespace temperix
