// The same assessment taken on the full screen and in the line mode, each
// on the scripted platform's virtual clock, stores the same record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_fixture.h"
#include "platform/ascii_keys.h"
#include "shell/application.h"
#include "support/screen_dump.h"
#include "support/worked_example.h"

namespace temperix {
namespace {

constexpr Key kEnter{'\r', scan::Enter};

int ticks_for(int seconds) { return static_cast<int>(seconds * kTicksPerSecond + 0.5); }

// Pair 1 is even, and E is answered in 42 seconds against I's 65: the time
// settles it, so a front end that timed its answers otherwise would store
// another type. Four questions are skipped.
TEST(BothFrontEnds, StoreTheSameRecordForTheSameAssessment) {
  ScriptedPlatform screen;
  testing::load_shipped_files(screen, TEMPERIX_DATA_DIR);
  Application app(screen.platform());
  screen.key(' ').key('a').keys("Anna").key(kEnter).keys("Miller").key(kEnter).keys("34").key(kEnter);
  screen.key('f').key(kEnter).key('y').key(kEnter);
  for (int q = 1; q <= kQuestionCount; ++q) {
    const testing::WorkedAnswer w = testing::worked_example_answer(q);
    screen.ticks(ticks_for(w.seconds)).key(static_cast<char>(w.answer - 'A' + 'a'));
  }
  // The counting takes a tick an answer before the record is stored.
  screen.key('a').ticks(80);
  testing::run_script([&] { app.run(); });

  testing::LineRun lines;
  lines.script({"", "a", "Anna", "Miller", "34", "f", "y", ""});
  for (int q = 1; q <= kQuestionCount; ++q) {
    const testing::WorkedAnswer w = testing::worked_example_answer(q);
    lines.input.add({std::string(1, static_cast<char>(w.answer - 'A' + 'a')), ticks_for(w.seconds)});
  }
  lines.input.add({"a"});
  lines.run();

  ASSERT_NE(screen.file("FILE.PRF"), nullptr);
  const std::vector<std::uint8_t> stored = lines.record_file();
  ASSERT_EQ(stored.size(), 16000u);
  EXPECT_EQ(stored, *screen.file("FILE.PRF"));
  const auto* record = reinterpret_cast<const char*>(stored.data() + 60);
  EXPECT_EQ(std::string(record, 13), "Anna\rXXXXXXX\r") << "the rest of the field as the start left it";
  EXPECT_EQ(std::string(record + 31, 15), "XNTP\rENTP\rENTP\r") << "the even pair settled by time";
  EXPECT_NE(lines.out.text.find("E 5, I 5: even, settled as E by the shorter answering time, 0:4"), std::string::npos)
      << lines.out.text;
}

}  // namespace
}  // namespace temperix
