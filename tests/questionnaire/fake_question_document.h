#pragma once
// A questionnaire document of plain pages: "Question q", its two options, and
// the page end, the way the loaded document hands pages out.
#include <string>
#include <vector>

#include "questionnaire/questionnaire.h"

namespace temperix::testing {

class FakeQuestionDocument final : public QuestionDocument {
 public:
  FakeQuestionDocument() {
    std::string intro;
    for (int line = 1; line <= 16; ++line) intro += "Introduction line " + std::to_string(line) + "\r\n";
    pages_.push_back(intro + "\x05");
    for (int q = 1; q <= kQuestionCount; ++q)
      pages_.push_back("Question " + std::to_string(q) + "\r\n\r\nA: first\r\nB: second\r\n\x05");
  }
  bool load_questionnaire() override {
    ++loads;
    return loadable;
  }
  [[nodiscard]] Bytes page_text(std::uint16_t page) const override { return as_bytes(pages_.at(page)); }

  bool loadable = true;
  int loads = 0;

 private:
  std::vector<std::string> pages_;
};

}  // namespace temperix::testing
