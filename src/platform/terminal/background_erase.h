#pragma once
#include <cstdint>
#include <optional>

#include "platform/terminal/terminfo_entry.h"

namespace temperix {

// What colour the cells are that the terminal blanks itself, in a clear or
// a scroll. With it the renderer knows which blanks it must still write.
enum class BackgroundErase : std::uint8_t {
  // No database entry: the clear is taken to leave the current background,
  // as most terminals do, and cells scrolled in are redrawn, whatever they are.
  Unknown,
  // The entry has bce: blanks in the current background, so a clear or a
  // scroll made in the screen's black leaves black blanks.
  Current,
  // The entry lacks bce (GNU screen, as it is set up by default): blanks in
  // the terminal's own background, which may be white, so every blank that
  // is to be black is written as a space.
  Default,
};

[[nodiscard]] constexpr BackgroundErase background_erase_of(const std::optional<TerminfoEntry>& entry) {
  if (!entry) return BackgroundErase::Unknown;
  return entry->background_erase ? BackgroundErase::Current : BackgroundErase::Default;
}

}  // namespace temperix
