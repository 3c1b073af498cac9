#include "platform/terminal/key_strings.h"

#include <algorithm>

namespace temperix {
namespace {

constexpr Key key_of(TerminfoKey key) {
  switch (key) {
    case TerminfoKey::Delete: return Key{0, scan::Del};
    case TerminfoKey::Insert: return Key{0, scan::Insert};
    case TerminfoKey::Home: return Key{0, scan::Home};
    case TerminfoKey::End: return Key{0, scan::End};
    case TerminfoKey::PageUp: return Key{0, scan::PgUp};
    case TerminfoKey::PageDown: return Key{0, scan::PgDn};
    case TerminfoKey::Up: return Key{0, scan::Up};
    case TerminfoKey::Down: return Key{0, scan::Down};
    case TerminfoKey::Left: return Key{0, scan::Left};
    case TerminfoKey::Right: return Key{0, scan::Right};
    case TerminfoKey::F1: return Key{0, scan::F1};
    case TerminfoKey::ShiftF1: return Key{0, scan::ShiftF1};
    case TerminfoKey::Backspace: return Key{0x08, scan::Backspace};
  }
  return Key{};
}

}  // namespace

KeyStrings::KeyStrings(const TerminfoEntry& entry) {
  for (std::size_t i = 0; i < kTerminfoKeyCount; ++i) {
    const auto k = static_cast<TerminfoKey>(i);
    (void)add(entry.key(k).view(), key_of(k));
  }
}

bool KeyStrings::add(std::string_view bytes, Key key) {
  if (bytes.empty() || bytes.size() > kLongest || count_ == entries_.size()) return false;
  Entry& e = entries_[count_++];
  std::transform(bytes.begin(), bytes.end(), e.bytes.begin(), [](char c) { return static_cast<std::uint8_t>(c); });
  e.length = static_cast<std::uint8_t>(bytes.size());
  e.key = key;
  return true;
}

// Where an entry gives two keys one string, the first added wins.
std::optional<Key> KeyStrings::find(std::span<const std::uint8_t> bytes) const {
  for (std::size_t i = 0; i < count_; ++i) {
    const Entry& e = entries_[i];
    if (e.length == bytes.size() && std::equal(bytes.begin(), bytes.end(), e.bytes.begin())) return e.key;
  }
  return std::nullopt;
}

std::optional<Key> KeyStrings::find_byte(std::uint8_t byte) const { return find(std::span(&byte, 1)); }

}  // namespace temperix
