#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace temperix {

// A line being put together, in a buffer of fixed size; what does not fit
// is left off.
class LineText {
 public:
  static constexpr std::size_t kCapacity = 1024;

  LineText& add(std::string_view text);
  LineText& add(std::span<const std::uint8_t> text);
  LineText& add(char c);
  LineText& add_number(int n);
  // Two digits, with a leading zero.
  LineText& add_two_digits(int n);
  // The characters of a text that put_text prints, without its codes: up to
  // its line end or page end, the Enter picture as the word Enter.
  LineText& add_shown(std::span<const std::uint8_t> display_text);
  void clear() { size_ = 0; }

  [[nodiscard]] std::span<const std::uint8_t> bytes() const { return std::span<const std::uint8_t>(bytes_).first(size_); }
  [[nodiscard]] std::string_view view() const { return {reinterpret_cast<const char*>(bytes_.data()), size_}; }
  [[nodiscard]] std::size_t size() const { return size_; }

 private:
  std::array<std::uint8_t, kCapacity> bytes_{};
  std::size_t size_ = 0;
};

}  // namespace temperix
