#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "model/help_text.h"
#include "platform/posix/posix_files.h"

namespace temperix {
namespace {

// Line k of the loaded topic without the line feed left at its start and
// without the line end or end mark after it.
std::string topic_line(const HelpText& help, std::uint16_t k) {
  std::string line;
  for (const std::uint8_t byte : help.line(k)) {
    if (byte == 0x0D || byte == 0x05) break;
    line.push_back(static_cast<char>(byte));
  }
  if (!line.empty() && line.front() == '\n') line.erase(0, 1);
  return line;
}

// An example starts at a line "A  ..." with the letter in high intensity and
// goes on over the lines indented by three spaces after it; returned as one
// run of text, lines joined by a space. Empty when the note has none.
std::string example(const HelpText& help, char letter) {
  const std::string start = std::string("\x04") + letter + "\x04  ";
  std::string text;
  for (std::uint16_t k = 1; k <= help.line_count(); ++k) {
    const std::string line = topic_line(help, k);
    if (text.empty()) {
      if (line.starts_with(start)) text = line.substr(start.size());
    } else if (line.starts_with("   ") && line.size() > 3) {
      text += " " + line.substr(3);
    } else {
      break;
    }
  }
  return text;
}

// The note behind M on question q (topic 30 + q) gives one example of each
// answer; when one runs a fifth longer than the other it reads as the fuller,
// likelier answer.
TEST(ShippedQuestionNotes, GiveOneExampleEachOfAboutTheSameLength) {
  PosixFiles files(TEMPERIX_DATA_DIR);
  HelpText help;
  for (std::uint16_t q = 1; q <= 70; ++q) {
    const auto topic = static_cast<std::uint16_t>(30 + q);
    SCOPED_TRACE("question " + std::to_string(q));
    help.ensure_loaded(files, topic);
    ASSERT_EQ(help.loaded_topic(), topic);
    EXPECT_EQ(topic_line(help, 0), "About Question " + std::to_string(q));
    const std::string a = example(help, 'A');
    const std::string b = example(help, 'B');
    if (a.empty() || b.empty()) {
      ADD_FAILURE() << "an example per answer, each on a line starting A or B";
      continue;
    }
    const std::size_t longer = std::max(a.size(), b.size());
    const std::size_t shorter = std::min(a.size(), b.size());
    EXPECT_LE(longer * 5, shorter * 6) << a.size() << " against " << b.size() << " characters:\n"
                                       << a << "\n" << b;
  }
}

}  // namespace
}  // namespace temperix
