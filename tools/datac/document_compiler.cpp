#include "datac/document_compiler.h"

#include <string>
#include <vector>

#include "datac/source_lines.h"

namespace temperix::datatool {
namespace {

std::string plain_characters(const Bytes& bytes) {
  std::string out;
  for (const std::uint8_t b : bytes) {
    if (b == byte::Hyphen) out += '-';
    if (b >= 0x20 && b < 0x7F) out += static_cast<char>(b);
  }
  return out;
}

class DocumentWriter {
 public:
  DocumentWriter(const SourceFile& source, Diagnostics& diagnostics, DocumentOutline& outline)
      : source_(source), diagnostics_(diagnostics), outline_(outline) {}

  void line(const SourceLine& line) {
    if (line.text == "@page") return page(line);
    if (line.text == "@print-end") return print_end(line);
    if (is_directive(line.text)) return error(line, "unknown directive " + line.text);
    const EncodedLine encoded = encode_line(line.text, Dialect::Document);
    if (!encoded.error.empty()) return error(line, encoded.error);
    if (encoded.width > document_limit::LineWidth) {
      error(line, "line is " + std::to_string(encoded.width) + " columns wide; a document page shows " +
                      std::to_string(document_limit::LineWidth));
    }
    text_line(line, encoded.bytes);
    if (pages_ > 0) {
      const bool heading = line.text.size() > 6 && line.text.starts_with("{i}") && line.text.ends_with("{i}");
      outline_.back().lines.push_back({line.number, encoded.width, plain_characters(encoded.bytes), heading});
    }
  }

  void finish() {
    if (pages_ == 0) return error(1, "no @page line; a document needs at least one page");
    out_.push_back(byte::PageEnd);
    out_.push_back(byte::DocumentEnd);
    if (oversize_line_ != 0) {
      error(oversize_line_, "document is " + std::to_string(out_.size()) + " bytes, over the limit of " +
                                std::to_string(document_limit::Bytes) + " from this line on");
    }
  }

  Bytes take() { return std::move(out_); }

 private:
  // "@word" lines are directives; a typo must not turn into page text.
  static bool is_directive(const std::string& text) {
    if (text.size() < 2 || text[0] != '@') return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
      const char c = text[i];
      if (!((c >= 'a' && c <= 'z') || c == '-')) return false;
    }
    return true;
  }

  void error(const SourceLine& line, std::string message) { error(line.number, std::move(message)); }
  void error(std::size_t number, std::string message) {
    diagnostics_.error(source_.path, number, std::move(message));
  }

  void page(const SourceLine& line) {
    if (pages_ > 0) out_.push_back(byte::PageEnd);
    ++pages_;
    if (pages_ == document_limit::Pages + 1) {
      error(line, "more than " + std::to_string(document_limit::Pages) + " pages");
    }
    out_.push_back(byte::PageMark);
    page_lines_ = 0;
    page_line_ = line.number;
    outline_.push_back({line.number, {}});
    track_size(line);
  }

  void print_end(const SourceLine& line) {
    if (pages_ == 0) return error(line, "@print-end before the first @page");
    text_line(line, {byte::PrintEnd});
    outline_.back().lines.push_back({line.number, 0, ""});
  }

  void text_line(const SourceLine& line, const Bytes& bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    out_.push_back(byte::LineEnd);
    out_.push_back(byte::LineFeed);
    track_size(line);
    if (pages_ == 0) return;
    // The reader counts one line more than there are line ends.
    if (++page_lines_ + 1 == document_limit::PageLines + 1) {
      error(line, "the page begun at line " + std::to_string(page_line_) + " has more than " +
                      std::to_string(document_limit::PageLines) + " lines, counting the empty one after the last");
    }
  }

  // The page end and document end still have to fit after this line.
  void track_size(const SourceLine& line) {
    if (oversize_line_ == 0 && out_.size() + 2 > document_limit::Bytes) oversize_line_ = line.number;
  }

  const SourceFile& source_;
  Diagnostics& diagnostics_;
  DocumentOutline& outline_;
  Bytes out_;
  std::size_t pages_ = 0;
  std::size_t page_lines_ = 0;
  std::size_t page_line_ = 0;  // source line of the current @page
  std::size_t oversize_line_ = 0;
};

}  // namespace

std::optional<Bytes> compile_document(const SourceFile& source, Diagnostics& diagnostics) {
  DocumentOutline unused;
  return compile_document(source, diagnostics, unused);
}

std::optional<Bytes> compile_document(const SourceFile& source, Diagnostics& diagnostics, DocumentOutline& outline) {
  const std::size_t errors_before = diagnostics.all().size();
  outline.clear();
  DocumentWriter writer(source, diagnostics, outline);
  for (const SourceLine& line : split_source(source.contents)) writer.line(line);
  writer.finish();
  if (diagnostics.all().size() != errors_before) return std::nullopt;
  return writer.take();
}

}  // namespace temperix::datatool
