#include "datac/topic_names.h"

#include <algorithm>
#include <filesystem>

#include "datac/help_compiler.h"

namespace temperix::datatool {
namespace {

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "main-menu" -> "MainMenu"; nothing unless words of a-z and 0-9 joined by
// single hyphens, the first starting with a letter.
std::optional<std::string> camel_case(std::string_view slug) {
  if (slug.empty() || !is_lower(slug.front()) || slug.back() == '-') return std::nullopt;
  std::string name;
  bool word_start = true;
  for (const char c : slug) {
    if (c == '-') {
      if (word_start) return std::nullopt;
      word_start = true;
      continue;
    }
    if (!is_lower(c) && !is_digit(c)) return std::nullopt;
    name += word_start && is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
    word_start = false;
  }
  return name;
}

// "Question12" -> {"Question", 12}; a name without a number ends in no series.
std::pair<std::string_view, std::size_t> series_of(std::string_view name) {
  std::size_t digits = name.size();
  while (digits > 0 && is_digit(name[digits - 1])) --digits;
  if (digits == name.size() || digits == 0) return {name, 0};
  std::size_t number = 0;
  for (const char c : name.substr(digits)) number = number * 10 + static_cast<std::size_t>(c - '0');
  return {name.substr(0, digits), number};
}

bool named_in(std::string_view name, std::span<const SourceFile> code) {
  const std::string reference = "help_topic::" + std::string(name);
  for (const SourceFile& file : code) {
    for (std::size_t at = file.contents.find(reference); at != std::string::npos;
         at = file.contents.find(reference, at + 1)) {
      const std::size_t end = at + reference.size();
      const char next = end < file.contents.size() ? file.contents[end] : ' ';
      if (!is_lower(next) && !is_digit(next) && !(next >= 'A' && next <= 'Z') && next != '_') return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::vector<TopicName>> topic_names(std::span<const std::string> paths, Diagnostics& diagnostics) {
  const std::size_t errors_before = diagnostics.all().size();
  std::vector<TopicName> names;
  for (const std::string& path : paths) {
    const auto number = topic_number(path);
    const std::string file = std::filesystem::path(path).stem().string();
    const auto name = number && file.size() > 4 && file[3] == '-' ? camel_case(file.substr(4)) : std::nullopt;
    if (!name) {
      diagnostics.error(path, 0, "file name must be a topic number and words, as in 014-main-menu.txt");
      continue;
    }
    for (const TopicName& other : names) {
      if (other.name == *name) diagnostics.error(path, 0, "topic name " + *name + " is already " + other.path + "'s");
    }
    names.push_back({*number, *name, path});
  }
  if (diagnostics.all().size() != errors_before) return std::nullopt;
  std::sort(names.begin(), names.end(), [](const TopicName& a, const TopicName& b) { return a.number < b.number; });
  return names;
}

std::string topic_names_header(std::span<const TopicName> names) {
  std::string out =
      "#pragma once\n"
      "// Made by temperix-data from the names of the help sources under data/help.\n"
      "#include <cstdint>\n\n"
      "namespace temperix::help_topic {\n\n";
  for (const TopicName& topic : names)
    out += "inline constexpr std::uint16_t " + topic.name + " = " + std::to_string(topic.number) + ";\n";
  out += "\n}  // namespace temperix::help_topic\n";
  return out;
}

void check_topics_named(std::span<const TopicName> names, std::span<const SourceFile> code,
                        Diagnostics& diagnostics) {
  for (const TopicName& topic : names) {
    const auto [base, number] = series_of(topic.name);
    const std::string first = number > 1 ? std::string(base) + "1" : topic.name;
    const bool in_series = number > 1 && std::any_of(names.begin(), names.end(), [&](const TopicName& other) {
                             return other.name == first;
                           });
    if (!named_in(in_series ? first : topic.name, code))
      diagnostics.error(topic.path, 0, "no screen opens topic " + std::to_string(topic.number) + ": no code names help_topic::" +
                                           (in_series ? first : topic.name));
  }
}

}  // namespace temperix::datatool
