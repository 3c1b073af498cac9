#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/key.h"
#include "platform/terminal/terminfo_entry.h"

namespace temperix {

// The strings that this terminal's keys send, as its database entry gives
// them: they are taken before the key decoder's own table, which covers the
// rest (modifiers, the mouse, keys the entry does not list) and every
// terminal without an entry.
class KeyStrings {
 public:
  static constexpr std::size_t kLongest = 16;

  KeyStrings() = default;
  explicit KeyStrings(const TerminfoEntry& entry);

  // False, and nothing kept, for an empty string, one longer than kLongest
  // or when the table is full.
  bool add(std::string_view bytes, Key key);
  [[nodiscard]] std::optional<Key> find(std::span<const std::uint8_t> bytes) const;
  // Whether a string of one byte is `byte`'s key.
  [[nodiscard]] std::optional<Key> find_byte(std::uint8_t byte) const;
  [[nodiscard]] bool empty() const { return count_ == 0; }

 private:
  struct Entry {
    std::array<std::uint8_t, kLongest> bytes{};
    std::uint8_t length = 0;
    Key key;
  };
  std::array<Entry, kTerminfoKeyCount> entries_{};
  std::size_t count_ = 0;
};

}  // namespace temperix
