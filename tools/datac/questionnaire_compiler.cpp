#include "datac/questionnaire_compiler.h"

#include <optional>
#include <string>
#include <string_view>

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
    answers(name, page);
  }

  // An answer runs from its "A:" or "B:" line to the next empty line, the B
  // line or the end of the page, so one may take two lines.
  struct Answer {
    std::size_t line = 0;  // source line of its "A:" or "B:"
    std::string text;      // what follows the letter, as append_words folds it
  };

  static bool starts_answer(const std::string& text, char letter) {
    return text.size() >= 2 && text[0] == letter && text[1] == ':' && (text.size() == 2 || text[2] == ' ');
  }

  // Folds case and runs of spaces, so a copy differing only in those still
  // counts as the same answer.
  static void append_words(std::string& out, std::string_view text) {
    for (const char c : text) {
      if (c == ' ') {
        if (!out.empty() && out.back() != ' ') out += ' ';
      } else {
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      }
    }
  }

  static std::optional<Answer> find_answer(const OutlinePage& page, std::size_t& k, char letter, char ends_at) {
    for (; k < page.lines.size(); ++k) {
      if (starts_answer(trimmed(page.lines[k].shown), letter)) break;
    }
    if (k == page.lines.size()) return std::nullopt;
    Answer answer{page.lines[k].number, {}};
    append_words(answer.text, trimmed(page.lines[k].shown).substr(2));
    for (++k; k < page.lines.size(); ++k) {
      const std::string text = trimmed(page.lines[k].shown);
      if (text.empty() || starts_answer(text, ends_at)) break;
      append_words(answer.text, " " + text);
    }
    answer.text = trimmed(answer.text);
    return answer;
  }

  void answers(const std::string& name, const OutlinePage& page) {
    std::size_t k = 0;
    const auto a = find_answer(page, k, 'A', 'B');
    const auto b = a ? find_answer(page, k, 'B', '\0') : std::nullopt;
    if (!a || !b) return error(page.number, name + " needs a line 'A: ...' and after it a line 'B: ...'");
    if (a->text.empty()) error(a->line, name + " has an empty answer A");
    if (b->text.empty()) error(b->line, name + " has an empty answer B");
    if (!a->text.empty() && a->text == b->text) {
      error(b->line, name + " gives answer B the same text as answer A");
    }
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
