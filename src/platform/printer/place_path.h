#pragma once
#include <array>

namespace temperix {

// Where a file lies, for the person to find it: the whole path of `name` in
// `directory` (relative to the current directory, unless either is
// absolute), with the home directory written ~ as a shell writes it. A home
// of "/" or none is not shortened; a path longer than `out` is cut.
void place_path(std::array<char, 512>& out, const char* directory, const char* name, const char* home);

}  // namespace temperix
