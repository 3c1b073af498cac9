#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datac/diagnostics.h"
#include "datac/source_file.h"

namespace temperix::datatool {

// A help topic's name in code, from its source's file name: "014-main-menu.txt"
// is help_topic::MainMenu, 14.
struct TopicName {
  std::size_t number = 0;
  std::string name;
  std::string path;
};

// The name of every help source, in topic order; nothing when a file name is
// not a number and lower-case words joined by hyphens.
std::optional<std::vector<TopicName>> topic_names(std::span<const std::string> paths, Diagnostics& diagnostics);

// The header the screens include for the names.
std::string topic_names_header(std::span<const TopicName> names);

// Reports each topic that none of `code` names as help_topic::Name, so that a
// help text no screen opens is found. A series ("question-1", "question-2",
// ...) is named by its first, from which the screens count on.
void check_topics_named(std::span<const TopicName> names, std::span<const SourceFile> code,
                        Diagnostics& diagnostics);

}  // namespace temperix::datatool
