#pragma once
#include <string_view>

namespace temperix {

// The program's own data directory, where a screen runs: made where it is
// missing, each new folder of it private (0700), as it is to hold people's
// names and results; an existing one keeps its mode. Then the working
// directory, so that every file is taken relative to it. Empty: the
// directory the program was started in. The reason it failed, or empty.
[[nodiscard]] std::string_view enter_data_directory(std::string_view path);

}  // namespace temperix
