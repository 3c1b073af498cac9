#pragma once

namespace temperix {

// How far down its track the marker of a scrolled text stands, 0 to
// rows - 1, for a text of `count` lines showing `rows` of them from line
// `top`: the share of the way scrolled, rounded down, of the track.
constexpr int scroll_marker_offset(int top, int count, int rows) {
  const int offset = (100 * top) / (count - rows) * rows / 100;
  return offset < rows ? offset : rows - 1;
}

}  // namespace temperix
