#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "datac/diagnostics.h"
#include "datac/markup.h"
#include "datac/source_file.h"
#include "datac/topic_list.h"

namespace temperix::datatool {

// Layout limits of the help window and its files.
namespace help_limit {
inline constexpr std::size_t LineWidth = 62;
inline constexpr std::size_t TopicBytes = 4000;  // end mark included
inline constexpr std::size_t BodyLines = 399;    // the line table holds the title and 399 more
inline constexpr std::size_t TopicStart = 65535;
}  // namespace help_limit

struct HelpFiles {
  Bytes index;  // HELP.INX
  Bytes text;   // HELP.TXT
};

// The topic number a source's file name starts with ("014-main-menu.txt").
std::optional<std::size_t> topic_number(std::string_view path);

// Compiles the help sources, one topic each; nothing when any error was
// reported.
std::optional<HelpFiles> compile_help(std::span<const SourceFile> sources, const TopicSet& required,
                                      Diagnostics& diagnostics);

}  // namespace temperix::datatool
