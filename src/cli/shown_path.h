#pragma once
#include <string>
#include <string_view>

namespace temperix {

// A path as a message shows it on a terminal: as it is when it holds no
// control bytes; otherwise quoted as `ls` quotes such a name, each run of
// control bytes (and bytes that are no UTF-8 character, or a C1 control)
// written as $'...' escapes, the rest in single quotes, so that a name
// cannot move the cursor, retitle the window or clear the screen, and can
// be pasted back into a shell.
std::string shown_path(std::string_view path);

}  // namespace temperix
