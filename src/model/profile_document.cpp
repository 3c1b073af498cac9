#include "model/profile_document.h"

#include <array>

#include "model/centred_message.h"
#include "model/document_names.h"

namespace temperix {
namespace {

constexpr std::size_t kDocumentCount = document_index::LastDocument + 1u;

consteval std::array<MessageText, kDocumentCount> build_unavailable_messages() {
  std::array<MessageText, kDocumentCount> table{};
  for (std::size_t i = 0; i < kDocumentCount; ++i)
    table[i] = centred_message(kDocumentNameTable[i], " is missing or damaged", "...Press any key");
  return table;
}

constexpr auto kUnavailableMessages = build_unavailable_messages();

}  // namespace

DocumentStatus ProfileDocument::load_document(std::uint16_t index) {
  loaded_ = false;
  index_ = index;
  page_count_ = 0;
  line_count_ = 0;
  if (index > document_index::LastDocument) return DocumentStatus::Missing;

  const FileHandle file = files_.open_read(kDocumentNameTable[index]);
  if (file == kNoFile) return files_.last_error() == FileError::Missing ? DocumentStatus::Missing
                                                                        : DocumentStatus::Unreadable;
  buffer_.content = BufferContent::Nothing;
  const std::ptrdiff_t got = files_.read(file, buffer_.bytes);
  files_.close(file);
  if (got < 0) return DocumentStatus::Unreadable;

  const DecodedDocument decoded =
      decode_document(std::span<std::uint8_t>(buffer_.bytes).first(static_cast<std::size_t>(got)), page_starts_);
  if (decoded.page_count == 0) return DocumentStatus::Damaged;
  page_count_ = decoded.page_count;
  end_ = decoded.end;
  loaded_ = true;
  buffer_.content = BufferContent::Document;
  return DocumentStatus::Loaded;
}

void ProfileDocument::split_page_lines() {
  line_count_ = temperix::split_page_lines(text_at(0), page_start(), line_starts_);
}

std::uint16_t ProfileDocument::page_start() const {
  return current_page_ < page_count() ? page_starts_[current_page_] : end();
}

std::uint16_t ProfileDocument::line_start(std::uint16_t k) const {
  return k < line_count() ? line_starts_[k] : end();
}

std::span<const std::uint8_t> ProfileDocument::text_at(std::size_t position) const {
  const std::span<const std::uint8_t> document = std::span<const std::uint8_t>(buffer_.bytes).first(end());
  return position < document.size() ? document.subspan(position) : document.last(0);
}

std::string_view document_unavailable_message(std::uint16_t index) {
  return index < kDocumentCount ? as_view(kUnavailableMessages[index]) : std::string_view{};
}

bool load_questionnaire(ProfileDocument& document) {
  constexpr std::uint16_t kQuestionnairePages = 71;
  constexpr std::uint16_t kIntroductionLines = 15;
  if (document.load_document(document_index::Questionnaire) != DocumentStatus::Loaded ||
      !document.has_pages(kQuestionnairePages))
    return false;
  document.set_current_page(0);
  document.split_page_lines();
  return document.line_count() >= kIntroductionLines;
}

}  // namespace temperix
