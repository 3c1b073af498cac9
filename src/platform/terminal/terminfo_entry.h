#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace temperix {

// One string of the terminal database, kept in place; a longer one than
// fits is taken as absent, since no key or mode of a real terminal needs it.
class TerminfoString {
 public:
  static constexpr std::size_t kCapacity = 24;
  constexpr TerminfoString() = default;
  // Padding ("$<5>") left out: it means a delay, not bytes to send.
  explicit constexpr TerminfoString(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
        const std::size_t end = text.find('>', i);
        if (end != std::string_view::npos) {
          i = end;
          continue;
        }
      }
      if (n == kCapacity) return;
      bytes_[n++] = text[i];
    }
    length_ = static_cast<std::uint8_t>(n);
  }
  [[nodiscard]] constexpr std::string_view view() const { return {bytes_.data(), length_}; }
  [[nodiscard]] constexpr bool empty() const { return length_ == 0; }

 private:
  std::array<char, kCapacity> bytes_{};
  std::uint8_t length_ = 0;
};

// The keys the program reads whose strings the database gives.
enum class TerminfoKey : std::uint8_t {
  Delete, Insert, Home, End, PageUp, PageDown, Up, Down, Left, Right, F1, ShiftF1, Backspace,
};
inline constexpr std::size_t kTerminfoKeyCount = 13;

// What the database says of one terminal, as far as the program asks.
struct TerminfoEntry {
  std::array<TerminfoString, kTerminfoKeyCount> keys{};
  // The mode in which the keys send those strings (keypad transmit), and back.
  TerminfoString keypad_on;
  TerminfoString keypad_off;
  int colours = 0;
  // Erases and scrolls blank cells in the current background colour.
  bool background_erase = false;

  [[nodiscard]] constexpr const TerminfoString& key(TerminfoKey k) const { return keys[static_cast<std::size_t>(k)]; }
  constexpr void set_key(TerminfoKey k, std::string_view text) { keys[static_cast<std::size_t>(k)] = TerminfoString(text); }
};

// The entry of the terminal named `term` (TERM), read through the system's
// terminal library; empty where the name is empty or the database has no
// such entry. Reads files only: nothing is sent to the terminal or read from it.
[[nodiscard]] std::optional<TerminfoEntry> read_terminfo(std::string_view term);

}  // namespace temperix
