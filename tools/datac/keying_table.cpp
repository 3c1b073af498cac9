#include "datac/keying_table.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datac/source_lines.h"

namespace temperix::datatool {
namespace {

struct KeyingEntry {
  std::size_t question = 0;
  PreferencePair pair{};   // as the pair column names it
  PreferencePair poles{};  // as A= and B= name them
};

std::vector<std::string_view> fields_of(std::string_view text) {
  std::vector<std::string_view> fields;
  while (!text.empty()) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const std::size_t end = text.find_first_of(" \t");
    fields.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  }
  return fields;
}

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }

// "A=T" -> 'T'
std::optional<char> pole(std::string_view field, char answer) {
  if (field.size() != 3 || field[0] != answer || field[1] != '=' || !is_letter(field[2])) return std::nullopt;
  return field[2];
}

std::optional<KeyingEntry> parse_entry(const std::vector<std::string_view>& fields) {
  if (fields.size() != 4) return std::nullopt;
  KeyingEntry entry;
  const std::string_view number = fields[0];
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), entry.question);
  if (error != std::errc{} || end != number.data() + number.size() || entry.question == 0) return std::nullopt;

  const std::string_view pair = fields[1];
  if (pair.size() != 3 || !is_letter(pair[0]) || pair[1] != '/' || !is_letter(pair[2])) return std::nullopt;
  entry.pair = {pair[0], pair[2]};

  const auto a = pole(fields[2], 'A');
  const auto b = pole(fields[3], 'B');
  if (!a || !b) return std::nullopt;
  entry.poles = {*a, *b};
  return entry;
}

std::string pair_name(PreferencePair pair) { return {pair.a, '/', pair.b}; }

class KeyingChecker {
 public:
  KeyingChecker(const SourceFile& table, std::size_t questions, Diagnostics& diagnostics)
      : table_(table), questions_(questions), diagnostics_(diagnostics) {}

  void line(const SourceLine& line) {
    const auto fields = fields_of(line.text);
    if (fields.empty()) return;
    last_line_ = line.number;
    const auto entry = parse_entry(fields);
    if (!entry) {
      ++last_question_;  // taken as the expected one, so the lines after it still line up
      return error(line, "write a question's line as number, pair and poles, e.g. '12  T/F  A=T  B=F'");
    }
    const std::size_t q = entry->question;
    if (q != last_question_ + 1) {
      error(line, "question " + std::to_string(last_question_ + 1) + " expected here, not " + std::to_string(q));
    }
    // Picks up from here, so one missing or doubled line is one error.
    last_question_ = q;
    if (q > questions_) {
      return error(line, "question " + std::to_string(q) + " is past the last one, " + std::to_string(questions_));
    }
    check_rule(line, *entry);
  }

  void finish() {
    if (last_question_ >= questions_) return;
    diagnostics_.error(table_.path, last_line_ == 0 ? 1 : last_line_,
                       "the table ends at question " + std::to_string(last_question_) + "; the questionnaire has " +
                           std::to_string(questions_));
  }

 private:
  void check_rule(const SourceLine& line, const KeyingEntry& entry) {
    const std::size_t column = column_of_question(entry.question);
    const PreferencePair rule = pair_of_column(column);
    const std::string where =
        "question " + std::to_string(entry.question) + " is in column " + std::to_string(column);
    if (entry.pair.a != rule.a || entry.pair.b != rule.b) {
      return error(line, where + ", which measures " + pair_name(rule) + ", not " + pair_name(entry.pair));
    }
    if (entry.poles.a != rule.a || entry.poles.b != rule.b) {
      error(line, where + ": A counts for " + std::string(1, rule.a) + " and B for " + std::string(1, rule.b));
    }
  }

  void error(const SourceLine& line, std::string message) {
    diagnostics_.error(table_.path, line.number, std::move(message));
  }

  const SourceFile& table_;
  std::size_t questions_;
  Diagnostics& diagnostics_;
  std::size_t last_question_ = 0;
  std::size_t last_line_ = 0;
};

}  // namespace

void check_keying(const SourceFile& table, std::size_t questions, Diagnostics& diagnostics) {
  KeyingChecker checker(table, questions, diagnostics);
  for (const SourceLine& line : split_source(table.contents)) checker.line(line);
  checker.finish();
}

}  // namespace temperix::datatool
