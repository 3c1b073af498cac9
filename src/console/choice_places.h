#pragma once
#include <string_view>

#include "console/display_string.h"
#include "console/hit_map.h"
#include "platform/screen.h"

namespace temperix {

// The click places of what a screen has just printed, found in its own
// text: each choice of a block that put_block printed from `row` at
// `column`, X from `first` to `last`, as key X. A choice is "X: text", or
// "X   text" first on its line as an index lists its pages; before its
// letter stands the line's start, two blanks or a frame, so that "plan A:"
// in running text is none. It reaches to the last character before a frame
// or the line's end, within `area`, whose earlier places go.
void offer_choices(HitMap& places, Rect area, int row, int column, Bytes block, char first, char last);

// The "(Y" and the "N)" of a "(Y/N)" in `text`, printed on `row` from `column`.
void offer_yes_no(HitMap& places, int row, int column, Bytes text);

}  // namespace temperix
