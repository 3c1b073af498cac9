#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "model/document_buffer.h"
#include "model/document_decoder.h"
#include "platform/files.h"

namespace temperix {

enum class DocumentStatus : std::uint8_t { Loaded, Missing, Unreadable, Damaged };

// The questionnaire or one profile, loaded into the document buffer and
// decoded there, with its page table and the line table of one page.
//
// Order of use: load_document, then per page set_current_page and
// split_page_lines, then page_start and line_start as often as needed. A
// caller checks has_pages first: a document that failed to load, or whose
// buffer another load has taken since, has no pages.
class ProfileDocument {
 public:
  ProfileDocument(Files& files, DocumentBuffer& buffer) : files_(files), buffer_(buffer) {}

  // Reads at most 16,000 bytes of the document of `index` and decodes them.
  // A document without a page mark is damaged.
  DocumentStatus load_document(std::uint16_t index);

  [[nodiscard]] bool loaded() const { return loaded_ && buffer_.content == BufferContent::Document; }
  [[nodiscard]] bool has_pages(std::uint16_t count) const { return loaded() && page_count_ >= count; }
  [[nodiscard]] std::uint16_t page_count() const { return loaded() ? page_count_ : 0; }
  [[nodiscard]] std::uint16_t document_index() const { return index_; }

  // The page the line table describes; pages past the count are empty.
  void set_current_page(std::uint16_t page) {
    current_page_ = page;
    line_count_ = 0;
  }
  [[nodiscard]] std::uint16_t current_page() const { return current_page_; }
  void split_page_lines();
  [[nodiscard]] std::uint16_t line_count() const { return loaded() ? line_count_ : 0; }

  // Positions in the buffer. Past the document's pages or the page's lines
  // they point at the end, where the text is empty.
  [[nodiscard]] std::uint16_t page_start() const;
  [[nodiscard]] std::uint16_t line_start(std::uint16_t k) const;
  // The decoded bytes from a position to the end, for put_text.
  [[nodiscard]] std::span<const std::uint8_t> text_at(std::size_t position) const;
  // Where each page starts, for a walk over the whole document.
  [[nodiscard]] std::span<const std::uint16_t> page_starts() const {
    return std::span<const std::uint16_t>(page_starts_).first(page_count());
  }

 private:
  [[nodiscard]] std::uint16_t end() const { return static_cast<std::uint16_t>(loaded() ? end_ : 0); }

  Files& files_;
  DocumentBuffer& buffer_;
  PageStartTable page_starts_{};
  LineStartTable line_starts_{};
  std::size_t end_ = 0;
  std::uint16_t page_count_ = 0;
  std::uint16_t current_page_ = 0;
  std::uint16_t line_count_ = 0;
  std::uint16_t index_ = 0;
  bool loaded_ = false;
};

// Loads TEST.PRF and tells whether it can be asked: the introduction and
// the 70 questions, the introduction of 15 lines at least.
[[nodiscard]] bool load_questionnaire(ProfileDocument& document);

// "TEST.PRF is missing or damaged...Press any key", centred in 53
// characters, for the document of `index`.
std::string_view document_unavailable_message(std::uint16_t index);

}  // namespace temperix
