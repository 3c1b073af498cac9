#pragma once
// The program's read-only data (help, questionnaire, profiles) where it is
// installed: a directory at a fixed place from the program's own, so that
// an installation under any prefix finds the data it came with.
#include <limits.h>

#include <array>

namespace temperix::installed_data {

using Path = std::array<char, PATH_MAX>;

// The installed data directory of the running program; empty when the
// program's own place cannot be read.
[[nodiscard]] Path path();

// Removes from the data directory `directory` the symbolic links into the
// installed data `installed` that earlier versions made there on every
// start: the running user's own links whose target's folder is that
// directory, and nothing else. How many went.
int remove_links(int directory, int installed);

}  // namespace temperix::installed_data
