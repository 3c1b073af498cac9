#pragma once
#include "console/text_screen.h"

namespace temperix {

// The box of the main menu, the records menu and the end-of-assessment menu:
// rows 4-14, columns 13-55.
void draw_menu_box(TextScreen& text);

// Between its borders, where the menus print their choices.
inline constexpr Rect kMenuBoxInside{5, 14, 13, 54};

}  // namespace temperix
