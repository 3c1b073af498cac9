#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace temperix {

// Whether the locale's character set is UTF-8, as the terminal's then is.
[[nodiscard]] bool locale_is_utf8();

// Where the line mode's text goes: standard output, or a test's recorder.
class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  virtual void write(std::span<const char> bytes) = 0;
};

// Writes to a file descriptor, every byte.
class FdOutput final : public ByteOutput {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}
  void write(std::span<const char> bytes) override;

 private:
  int fd_;
};

// Plain lines for a screen reader or a braille display: each text ends with
// a line feed, a long one wrapped at a space so that no line is wider than
// 80 characters unless one word is. Text is code page 437 and goes out as
// UTF-8, or as the nearest ASCII where the terminal is not UTF-8. Nothing
// else leaves: no control code but the line feed, no escape sequence.
class LineOutput {
 public:
  static constexpr std::size_t kWidth = 80;

  LineOutput(ByteOutput& out, bool utf8) : out_(out), utf8_(utf8) {}

  void line(std::span<const std::uint8_t> text);
  void line(std::string_view text) { line(bytes_of(text)); }
  void blank() { line(std::string_view{}); }
  // The line the answer is typed on: the text and "> ", sent at once.
  void prompt(std::string_view text);
  void flush();

  static std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  }

 private:
  void put_text(std::span<const std::uint8_t> text);
  void put(char c);

  ByteOutput& out_;
  bool utf8_;
  std::array<char, 4096> buffer_{};
  std::size_t used_ = 0;
};

}  // namespace temperix
