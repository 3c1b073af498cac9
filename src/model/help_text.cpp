#include "model/help_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "model/document_format.h"

namespace temperix {
namespace {

constexpr std::uint8_t kEndMark = mark::PageEnd;
constexpr std::uint8_t kLineEnd = mark::LineEnd;

// Reads up to `into.size()` bytes at `offset`; the count read, or -1.
std::ptrdiff_t read_at(Files& files, std::string_view name, std::uint32_t offset, std::span<std::uint8_t> into) {
  const FileHandle file = files.open_read(name);
  if (file == kNoFile) return -1;
  std::ptrdiff_t got = -1;
  if (files.seek(file, offset)) got = files.read(file, into);
  files.close(file);
  return got;
}

}  // namespace

void HelpText::ensure_loaded(Files& files, std::uint16_t topic) {
  if (loaded_topic_ == topic) return;
  const Failure failure = load(files, topic);
  if (failure == Failure::None) {
    build_line_table();
    loaded_topic_ = topic;
  } else {
    show_unavailable(failure);
    loaded_topic_.reset();
  }
}

HelpText::Failure HelpText::load(Files& files, std::uint16_t topic) {
  std::array<std::uint8_t, 2> entry{};
  if (read_at(files, "HELP.INX", 2u * topic, entry) != 2) return Failure::IndexFile;
  const auto offset = static_cast<std::uint32_t>(entry[0] | entry[1] << 8);

  const std::ptrdiff_t got = read_at(files, "HELP.TXT", offset, text_);
  if (got <= 0) return Failure::TextFile;
  size_ = static_cast<std::size_t>(got);
  if (std::find(text_.begin(), text_.begin() + got, kEndMark) == text_.begin() + got) return Failure::TextFile;
  return Failure::None;
}

void HelpText::build_line_table() {
  line_starts_[0] = 0;
  line_count_ = 0;
  for (std::size_t i = 0; i < size_ && text_[i] != kEndMark; ++i) {
    if (text_[i] != kLineEnd) continue;
    if (line_count_ + 1u >= kLineTableSize) break;
    line_starts_[++line_count_] = static_cast<std::uint16_t>(i + 1);
  }
}

void HelpText::show_unavailable(Failure failure) {
  const std::string_view message = failure == Failure::IndexFile
                                       ? "Help Is Not Available\r"
                                         "The help file HELP.INX is missing or damaged.\x05"
                                       : "Help Is Not Available\r"
                                         "The help file HELP.TXT is missing or damaged.\x05";
  std::memcpy(text_.data(), message.data(), message.size());
  size_ = message.size();
  build_line_table();
}

std::span<const std::uint8_t> HelpText::line(std::uint16_t k) const {
  if (k > line_count_) return {};
  return std::span<const std::uint8_t>(text_).first(size_).subspan(line_starts_[k]);
}

}  // namespace temperix
