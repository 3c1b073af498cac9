#include "console/menu_box.h"

namespace temperix {
namespace {

constexpr std::string_view kMenuBox =
    "\xd5\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xb8\r"
    "\xb3                                         \xb3\r"
    "\xb3                                         \xb3\r"
    "\xb3                                         \xb3\r"
    "\xb3                                         \xb3\r"
    "\xb3                                         \xb3\r"
    "\xb3                                         \xb3\r"
    "\xb3                                         \xb3\r"
    "\xb3                                         \xb3\r"
    "\xb3                                         \xb3\r"
    "\xd4\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbe\r";

}  // namespace

void draw_menu_box(TextScreen& text) {
  const std::uint8_t column = text.text_column();
  text.set_text_column(13);
  text.put_block(4, kMenuBox);
  text.set_text_column(column);
}

}  // namespace temperix
