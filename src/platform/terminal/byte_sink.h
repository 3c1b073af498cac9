#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace temperix {

// Where terminal output goes: the tty, or a test's recorder.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::span<const char> bytes) = 0;
};

// The one buffer all terminal output passes through; it hands its bytes to
// the sink when full and on flush, so a frame costs no allocation.
class OutputBuffer {
 public:
  static constexpr std::size_t kCapacity = 16384;

  explicit OutputBuffer(ByteSink& sink) : sink_(&sink) {}

  void put(char c) {
    if (used_ == kCapacity) flush();
    bytes_[used_++] = c;
  }
  void put(std::string_view text) {
    for (char c : text) put(c);
  }
  void put_number(unsigned value);
  void flush();
  // Drops what is not yet sent, when the terminal it was meant for is gone.
  void discard() { used_ = 0; }
  [[nodiscard]] std::size_t pending() const { return used_; }

 private:
  ByteSink* sink_;
  std::array<char, kCapacity> bytes_{};
  std::size_t used_ = 0;
};

}  // namespace temperix
