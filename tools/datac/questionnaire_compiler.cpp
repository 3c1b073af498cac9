#include "datac/questionnaire_compiler.h"

#include <string>

#include "datac/document_compiler.h"
#include "datac/keying_table.h"

namespace temperix::datatool {
namespace {

namespace limit = questionnaire_limit;

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class LayoutChecker {
 public:
  LayoutChecker(const SourceFile& document, Diagnostics& diagnostics)
      : path_(document.path), diagnostics_(diagnostics) {}

  void check(const DocumentOutline& pages) {
    if (pages.empty()) return;  // the document check has said so
    if (pages.size() != limit::Pages) {
      const OutlinePage& at = pages.size() > limit::Pages ? pages[limit::Pages] : pages.back();
      error(at.number, std::to_string(pages.size()) + " pages; the questionnaire needs " +
                           std::to_string(limit::Pages) + ", the introduction and " +
                           std::to_string(limit::Questions) + " questions");
    }
    introduction(pages.front());
    for (std::size_t q = 1; q < pages.size() && q <= limit::Questions; ++q) question(q, pages[q]);
  }

 private:
  static std::size_t reader_lines(const OutlinePage& page) { return page.lines.size() + 1; }

  void introduction(const OutlinePage& page) {
    if (reader_lines(page) < limit::IntroductionLines) {
      error(page.number, "the introduction has " + std::to_string(reader_lines(page)) +
                             " lines, counting the empty one after the last; it needs " +
                             std::to_string(limit::IntroductionLines));
    }
    for (std::size_t k = limit::IntroductionLines; k < page.lines.size(); ++k) {
      if (page.lines[k].width == 0) continue;
      return error(page.lines[k].number, "the introduction shows only its first " +
                                             std::to_string(limit::IntroductionLines) +
                                             " lines; this one is never seen");
    }
  }

  void question(std::size_t q, const OutlinePage& page) {
    const std::string name = "question " + std::to_string(q);
    if (reader_lines(page) > limit::QuestionLines) {
      error(page.lines[limit::QuestionLines - 1].number,
            name + " has " + std::to_string(reader_lines(page)) +
                " lines, counting the empty one after the last; its screen shows " +
                std::to_string(limit::QuestionLines));
    }
    for (const OutlineLine& line : page.lines) {
      if (line.width <= limit::QuestionWidth) continue;
      error(line.number, "line is " + std::to_string(line.width) + " columns wide; a question shows " +
                             std::to_string(limit::QuestionWidth));
    }
    // Page q has to be question q, or the keying table would score the wrong
    // answers; the title also shows the person where they are.
    const std::string title = "Question " + std::to_string(q) + " of " + std::to_string(limit::Questions);
    if (page.lines.empty() || trimmed(page.lines.front().shown) != title) {
      error(page.lines.empty() ? page.number : page.lines.front().number,
            name + " must start with the line '" + title + "'");
    }
    if (!has_both_answers(page)) error(page.number, name + " needs a line 'A: ...' and after it a line 'B: ...'");
  }

  static bool has_both_answers(const OutlinePage& page) {
    bool seen_a = false;
    for (const OutlineLine& line : page.lines) {
      const std::string text = trimmed(line.shown);
      if (text.starts_with("A: ")) seen_a = true;
      if (seen_a && text.starts_with("B: ")) return true;
    }
    return false;
  }

  void error(std::size_t line, std::string message) { diagnostics_.error(path_, line, std::move(message)); }

  const std::string& path_;
  Diagnostics& diagnostics_;
};

}  // namespace

std::optional<Bytes> compile_questionnaire(const SourceFile& document, const SourceFile& keying,
                                           Diagnostics& diagnostics) {
  const std::size_t errors_before = diagnostics.all().size();
  DocumentOutline outline;
  auto bytes = compile_document(document, diagnostics, outline);
  LayoutChecker(document, diagnostics).check(outline);
  check_keying(keying, limit::Questions, diagnostics);
  if (diagnostics.all().size() != errors_before) return std::nullopt;
  return bytes;
}

}  // namespace temperix::datatool
