#pragma once
#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace temperix::datatool {

inline constexpr std::size_t kHighestTopic = 100;
using TopicSet = std::bitset<kHighestTopic + 1>;

// "1-9,11-29" -> those topics; an empty text is the empty set. Nothing when
// the list is malformed, reversed or names a topic above 100.
std::optional<TopicSet> parse_topic_list(std::string_view text);

// The topics as a list of numbers and ranges, "10, 12-14".
std::string format_topic_list(const TopicSet& topics);

}  // namespace temperix::datatool
