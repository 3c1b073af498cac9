#include "model/fixed_messages.h"

namespace temperix {
namespace {

constexpr std::string_view kEraseQuestionStart = "                Erase (Y/N) ";

}  // namespace

MessageText erase_question(const AssessmentRecord& record) {
  MessageText line{};
  line.fill(' ');
  std::size_t at = 0;
  for (char ch : kEraseQuestionStart) line[at++] = ch;
  const std::string_view first = field_text(record.first_name);
  if (!first.empty()) line[at] = first.front();
  at += 2;
  const std::string_view last = field_text(record.last_name).substr(0, 12);
  for (char ch : last) line[at++] = ch;
  return line;
}

}  // namespace temperix
