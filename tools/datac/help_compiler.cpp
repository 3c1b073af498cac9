#include "datac/help_compiler.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "datac/source_lines.h"

namespace temperix::datatool {
namespace {

struct Topic {
  std::size_t number = 0;
  const SourceFile* source = nullptr;
  Bytes bytes;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// title CR LF line1 ... CR LF lineN 0x05
std::optional<Bytes> compile_topic(const SourceFile& source, std::size_t number, Diagnostics& diagnostics) {
  const std::vector<SourceLine> lines = split_source(source.contents);
  if (lines.empty()) {
    diagnostics.error(source.path, 1, "no title line");
    return std::nullopt;
  }

  const std::size_t errors_before = diagnostics.all().size();
  Bytes out;
  std::size_t oversize_line = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const SourceLine& line = lines[k];
    if (line.text == "@page" || line.text == "@print-end") {
      diagnostics.error(source.path, line.number, line.text + " is only for documents");
      continue;
    }
    const EncodedLine encoded = encode_line(line.text, Dialect::Help);
    if (!encoded.error.empty()) {
      diagnostics.error(source.path, line.number, encoded.error);
      continue;
    }
    if (encoded.width > help_limit::LineWidth) {
      diagnostics.error(source.path, line.number,
                        "line is " + std::to_string(encoded.width) + " columns wide; the help window shows " +
                            std::to_string(help_limit::LineWidth));
    }
    if (k > 0) {
      out.push_back(byte::LineEnd);
      out.push_back(byte::LineFeed);
    }
    out.insert(out.end(), encoded.bytes.begin(), encoded.bytes.end());
    if (k == help_limit::BodyLines + 1) {
      diagnostics.error(source.path, line.number,
                        "topic " + std::to_string(number) + " has more than " +
                            std::to_string(help_limit::BodyLines) + " body lines");
    }
    if (oversize_line == 0 && out.size() + 1 > help_limit::TopicBytes) oversize_line = line.number;
  }
  out.push_back(byte::PageEnd);

  if (oversize_line != 0) {
    diagnostics.error(source.path, oversize_line,
                      "topic " + std::to_string(number) + " is " + std::to_string(out.size()) +
                          " bytes with its end mark, over the limit of " + std::to_string(help_limit::TopicBytes) +
                          " from this line on");
  }
  if (diagnostics.all().size() != errors_before) return std::nullopt;
  return out;
}

Bytes little_endian_index(const std::vector<std::size_t>& offsets) {
  Bytes index;
  for (const std::size_t offset : offsets) {
    index.push_back(static_cast<std::uint8_t>(offset & 0xFF));
    index.push_back(static_cast<std::uint8_t>(offset >> 8));
  }
  return index;
}

}  // namespace

std::optional<std::size_t> topic_number(std::string_view path) {
  const std::string name = std::filesystem::path(path).filename().string();
  if (name.size() < 4 || !is_digit(name[0]) || !is_digit(name[1]) || !is_digit(name[2])) return std::nullopt;
  if (name[3] != '-' && name[3] != '.') return std::nullopt;
  return static_cast<std::size_t>((name[0] - '0') * 100 + (name[1] - '0') * 10 + (name[2] - '0'));
}

std::optional<HelpFiles> compile_help(std::span<const SourceFile> sources, const TopicSet& required,
                                      Diagnostics& diagnostics) {
  const std::size_t errors_before = diagnostics.all().size();
  std::vector<Topic> topics;
  std::vector<const SourceFile*> owner(kHighestTopic + 1, nullptr);
  for (const SourceFile& source : sources) {
    const auto number = topic_number(source.path);
    if (!number) {
      diagnostics.error(source.path, 1, "file name must start with a three-digit topic number, as in 014-name.txt");
      continue;
    }
    if (*number > kHighestTopic) {
      diagnostics.error(source.path, 1,
                        "topic " + std::to_string(*number) + " is above " + std::to_string(kHighestTopic));
      continue;
    }
    if (owner[*number] != nullptr) {
      diagnostics.error(source.path, 1,
                        "topic " + std::to_string(*number) + " is already defined by " + owner[*number]->path);
      continue;
    }
    owner[*number] = &source;
    if (auto bytes = compile_topic(source, *number, diagnostics)) {
      topics.push_back({*number, &source, std::move(*bytes)});
    }
  }

  TopicSet missing;
  for (std::size_t t = 0; t <= kHighestTopic; ++t) missing[t] = required[t] && owner[t] == nullptr;
  if (missing.any()) diagnostics.error("--require", 0, "no source for help topics " + format_topic_list(missing));

  std::sort(topics.begin(), topics.end(), [](const Topic& a, const Topic& b) { return a.number < b.number; });
  HelpFiles files;
  std::vector<std::size_t> offsets(kHighestTopic + 1, 0);
  for (const Topic& topic : topics) {
    if (files.text.size() > help_limit::TopicStart) {
      diagnostics.error(topic.source->path, 1,
                        "topic " + std::to_string(topic.number) + " would start at byte " +
                            std::to_string(files.text.size()) + " of HELP.TXT, past " +
                            std::to_string(help_limit::TopicStart));
    }
    offsets[topic.number] = files.text.size();
    files.text.insert(files.text.end(), topic.bytes.begin(), topic.bytes.end());
  }
  if (diagnostics.all().size() != errors_before) return std::nullopt;
  files.index = little_endian_index(offsets);
  return files;
}

}  // namespace temperix::datatool
