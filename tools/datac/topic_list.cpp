#include "datac/topic_list.h"

#include <charconv>

namespace temperix::datatool {
namespace {

std::optional<std::size_t> parse_topic(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > kHighestTopic) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<TopicSet> parse_topic_list(std::string_view text) {
  TopicSet topics;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    if (comma != std::string_view::npos && text.empty()) return std::nullopt;  // trailing comma

    const std::size_t dash = item.find('-');
    const auto first = parse_topic(item.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : parse_topic(item.substr(dash + 1));
    if (!first || !last || *first > *last) return std::nullopt;
    for (std::size_t t = *first; t <= *last; ++t) topics.set(t);
  }
  return topics;
}

std::string format_topic_list(const TopicSet& topics) {
  std::string out;
  for (std::size_t t = 0; t < topics.size(); ++t) {
    if (!topics[t]) continue;
    std::size_t last = t;
    while (last + 1 < topics.size() && topics[last + 1]) ++last;
    if (!out.empty()) out += ", ";
    out += std::to_string(t);
    if (last > t) {
      out += '-';
      out += std::to_string(last);
    }
    t = last;
  }
  return out;
}

}  // namespace temperix::datatool
